/*
 * Checks how nail designs are stored in numbered slot files, one set for hands and one for feet,
 * from inserting stickers to loading them back. The fixture keeps two directories: the writable
 * one, where slot files are written, and an asset one, which holds the seeds that a slot can be
 * copied from. Tests write through the slot functions and then read the file with the plain
 * property list reader, or write raw text by hand and load it through the slot functions. Log
 * lines count as results too: bad content has to be reported, and good content has to stay silent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nails/DesignSlots.hpp"
#include "nails/NailGlobals.hpp"
#include "platform/core/Inspection.hpp"
#include "platform/storage/PropertyList.hpp"
#include "unit/storage/StorageFixture.hpp"

using namespace lumi;

namespace {

// Slot texts are put together by hand from this header, so that a test can also write content the
// slot code itself would not produce.
constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\">\n";

// The body goes in as it is, neither escaped nor checked, which lets callers pass broken XML or a
// root that is not a dictionary.
std::string plist(const std::string& body) {
    return kHeader + body + "\n</plist>\n";
}

// One item entry; `omit` drops a key, `xElement` replaces the value of "KeyPosX".
std::string item(const std::string& key, const std::string& name, const std::string& xElement,
                 const std::string& omit = {}) {
    // The values are whole XML elements rather than plain text, so a caller can change the type of
    // the x field as well as its content.
    std::vector<std::pair<std::string, std::string>> fields{
        {kKeyNameStirng, "<string>" + name + "</string>"},
        {kKeyPosX, xElement},
        {kKeyPosY, "<real>2</real>"},
        {kKeyScale, "<real>0.5</real>"},
        {kKeyRotation, "<real>45</real>"},
    };
    std::string out = "<key>" + key + "</key><dict>";
    for (const auto& [k, v] : fields)
        if (k != omit) out += "<key>" + k + "</key>" + v;
    return out + "</dict>";
}

// A well-formed item. Tests give each one its own x and use it to tell which items were loaded and
// in what order.
std::string good(const std::string& key, int x, int sticker = 1) {
    return item(key, formatSlotName(kStickerImagePattern, sticker),
                "<real>" + std::to_string(x) + "</real>");
}

class DesignSlotsTest : public lumi::testing::StorageFixture {
  protected:
    // The base class goes first because dataDir() is needed below. The asset directory belongs to
    // a shared instance, so the old one is remembered before it is replaced.
    void SetUp() override {
        StorageFixture::SetUp();
        previousAssets_ = FileUtils::instance().getAssetDirectory();
        // Lies outside the data directory, so a seed and a slot file can have the same name, and
        // seeds do not show up in dataFiles().
        assets_ = dataDir() + "../assets/";
        std::filesystem::create_directories(assets_);
        FileUtils::instance().setAssetDirectory(assets_);
    }

    void TearDown() override {
        // Put back so that later tests in the process do not look for assets in this test's
        // directory.
        FileUtils::instance().setAssetDirectory(previousAssets_);
        StorageFixture::TearDown();
    }

    void writeAsset(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the code under test reads them.
        std::ofstream(assets_ + name, std::ios::binary) << bytes;
    }

    ValueMap readSlot(const std::string& name) const {
        // Goes round loadSlotStickers, so a test sees every key in the file, including those the
        // loader would skip.
        return PropertyList::readDictionary(dataDir() + name);
    }

    // Gathers what the slot code and the property list reader logged. The lines are grouped by
    // source and not by time, so tests search them by content.
    std::vector<std::string> slotLogLines() const {
        auto lines = logLines("nails");
        for (auto& line : logLines("plist"))
            lines.push_back(line);
        return lines;
    }

    std::string assets_;

  private:
    std::string previousAssets_;
};

TEST_F(DesignSlotsTest, StickersRoundTripThroughTheSlotFile) {
    struct Saved {
        const char* name;
        float x, y, rotation, scale;
    };
    // The numbers are hard to carry through text: -0.1 has no exact binary form, and 1e-7 and 1e7
    // lie far apart. The image numbers 3, 10 and 1 are out of order, so an order taken from the
    // names would show.
    const Saved saved[] = {
        {"Stiker_move_3.png", 123.456f, -0.1f, 33.3f, 1.25f},
        {"Stiker_move_10.png", 384.0f, 512.5f, -720.0f, 0.3f},
        {"Stiker_move_1.png", 1e-7f, 1e7f, 0.0f, 2.0f},
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(insertObjectPosition(NailSide::Hand, saved[i].name, saved[i].x, saved[i].y,
                                         saved[i].rotation, saved[i].scale, i + 1, 3));

    // The file is checked before it is loaded, so a mistake made alike in writing and reading
    // cannot cancel out.
    ValueMap root = readSlot("GameData_3.plist");
    ASSERT_EQ(root.size(), 3u);
    for (const char* key : {"Item_1", "Item_2", "Item_3"}) {
        ASSERT_TRUE(root.contains(key)) << key;
        const ValueMap& fields = root.at(key).asValueMap();
        EXPECT_EQ(fields.size(), 5u) << key;
        for (const char* field : {kKeyNameStirng, kKeyPosX, kKeyPosY, kKeyScale, kKeyRotation})
            EXPECT_TRUE(fields.contains(field)) << key << " " << field;
    }

    auto stickers = loadSlotStickers(NailSide::Hand, 3);
    ASSERT_EQ(stickers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Tags count up from 10001 in the order of loading.
        EXPECT_EQ(stickers[i].tag, 10001 + i);
        EXPECT_EQ(stickers[i].name, saved[i].name);
        // Compared exactly, without a tolerance: the text in the file has to bring back the same
        // float.
        EXPECT_EQ(stickers[i].x, saved[i].x);
        EXPECT_EQ(stickers[i].y, saved[i].y);
        EXPECT_EQ(stickers[i].rotation, saved[i].rotation);
        EXPECT_EQ(stickers[i].scale, saved[i].scale);
    }
    EXPECT_TRUE(slotLogLines().empty());
}

// The one-pass text of a design is the file that sticker-by-sticker inserts give.
TEST_F(DesignSlotsTest, ADesignBuiltInOnePassIsTheFileInsertsWrite) {
    std::vector<StickerRecord> stickers;
    // Twelve stickers take the item numbers to two digits, where text order and number order part:
    // as text, Item_10 comes before Item_2. The images repeat after ten, so the first and the
    // eleventh sticker share one. In the record scale stands before rotation, the reverse of the
    // insert call below.
    for (int i = 0; i < 12; ++i)
        stickers.push_back({"Stiker_move_" + std::to_string(i % 10 + 1) + ".png", 300.5f + i,
                            400.25f - i, 0.75f + 0.05f * float(i), -10.0f * float(i), 0});
    for (size_t i = 0; i < stickers.size(); ++i)
        ASSERT_TRUE(insertObjectPosition(NailSide::Hand, stickers[i].name, stickers[i].x,
                                         stickers[i].y, stickers[i].rotation, stickers[i].scale,
                                         int32_t(i) + 1, 2));
    // Compared byte for byte, so key order and number format have to match as well as the values.
    EXPECT_EQ(slotFileText(stickers), readRaw("GameData_2.plist"));

    writeAsset("LegGameData_4.plist", PropertyList::toXml({{"Item_1", Value(ValueMap{})}}));
    ASSERT_TRUE(copySlotSeed(NailSide::Foot, 4));
    // The text made from the seed has to equal the file that the copy has just written.
    EXPECT_EQ(seedSlotText(NailSide::Foot, 4), readRaw("LegGameData_4.plist"));
    // Slot numbers end at 5, so slot 6 gives no text.
    EXPECT_EQ(seedSlotText(NailSide::Foot, 6), "");
}

TEST_F(DesignSlotsTest, InsertTakesRotationBeforeScaleAndReplacesOnlyItsItem) {
    // Rotation 90 and scale 0.75 differ clearly, so swapped arguments would fail the checks below.
    ASSERT_TRUE(insertObjectPosition(NailSide::Foot, "Stiker_move_2.png", 10, 20, 90, 0.75f, 1, 4));
    ASSERT_TRUE(insertObjectPosition(NailSide::Foot, "Stiker_move_4.png", 1, 2, 3, 4, 2, 4));
    // Uses item 2 of slot 4 again, so it replaces the entry written just before. The root
    // therefore holds two items and not three.
    ASSERT_TRUE(insertObjectPosition(NailSide::Foot, "Stiker_move_5.png", 5, 6, 7, 8, 2, 4));

    ValueMap root = readSlot("LegGameData_4.plist");
    ASSERT_EQ(root.size(), 2u);
    const ValueMap& first = root["Item_1"].asValueMap();
    EXPECT_EQ(first.at(kKeyNameStirng), Value("Stiker_move_2.png"));
    EXPECT_EQ(first.at(kKeyPosX).asDouble(), 10.0);
    EXPECT_EQ(first.at(kKeyPosY).asDouble(), 20.0);
    EXPECT_EQ(first.at(kKeyRotation).asDouble(), 90.0);
    EXPECT_EQ(first.at(kKeyScale).asDouble(), 0.75);
    // A whole number such as 10 still has to be stored as a real, not as an integer.
    EXPECT_EQ(first.at(kKeyPosX).getType(), Value::Type::Real);
    EXPECT_EQ(root["Item_2"].asValueMap().at(kKeyNameStirng), Value("Stiker_move_5.png"));
}

TEST_F(DesignSlotsTest, InsertReadsTheWritableFileNotTheSeedOfTheSameName) {
    // The seed holds Item_1 and the insert adds Item_2. Had the insert started from the seed, the
    // file would hold both.
    writeAsset("GameData_1.plist", plist("<dict>" + good("Item_1", 99) + "</dict>"));
    ASSERT_TRUE(insertObjectPosition(NailSide::Hand, "Stiker_move_6.png", 1, 1, 0, 1, 2, 1));
    ValueMap root = readSlot("GameData_1.plist");
    EXPECT_EQ(root.size(), 1u);
    EXPECT_TRUE(root.contains("Item_2"));
}

TEST_F(DesignSlotsTest, OutOfRangeSlotOrItemIsRefusedWithALogLine) {
    // The five calls go just below and just above the slots 1 to 5, below the first item number,
    // and far outside. Each one leaves exactly one log line, and none of them creates a file.
    EXPECT_FALSE(insertObjectPosition(NailSide::Hand, "Stiker_move_1.png", 0, 0, 0, 1, 1, 0));
    EXPECT_FALSE(insertObjectPosition(NailSide::Hand, "Stiker_move_1.png", 0, 0, 0, 1, 1, 6));
    EXPECT_FALSE(insertObjectPosition(NailSide::Hand, "Stiker_move_1.png", 0, 0, 0, 1, 0, 1));
    EXPECT_TRUE(loadSlotStickers(NailSide::Foot, -1).empty());
    EXPECT_FALSE(copySlotSeed(NailSide::Foot, 99));
    EXPECT_EQ(logLines("nails").size(), 5u);
    EXPECT_TRUE(dataFiles().empty());
}

TEST_F(DesignSlotsTest, SeedCopyEqualsTheSeed) {
    // The extra key is no sticker, yet it has to survive: a seed is copied whole and not filtered
    // as loading filters it.
    std::string seed = plist("<dict>" + good("Item_1", 7, 2) +
                             "<key>note</key><string>kept as is</string></dict>");
    writeAsset("LegGameData_5.plist", seed);
    ASSERT_TRUE(copySlotSeed(NailSide::Foot, 5));
    ValueMap copy = readSlot("LegGameData_5.plist");
    // Compared as parsed values, since the copy may be laid out differently from the seed's text.
    EXPECT_EQ(copy, PropertyList::readDictionaryFromString(seed));
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(dataFiles(), std::vector<std::string>{"LegGameData_5.plist"});
    EXPECT_EQ(traceEvents("file").size(), 1u);
}

TEST_F(DesignSlotsTest, MissingSeedStillLeavesAnEmptySlotFile) {
    // A writable slot file of the same name must not be taken for the seed.
    writeRaw("GameData_2.plist", plist("<dict>" + good("Item_1", 1) + "</dict>"));
    // A missing seed is no failure: the call returns true, replaces the old slot file with an
    // empty one and logs one line.
    ASSERT_TRUE(copySlotSeed(NailSide::Hand, 2));
    EXPECT_TRUE(readSlot("GameData_2.plist").empty());
    EXPECT_TRUE(loadSlotStickers(NailSide::Hand, 2).empty());
    EXPECT_EQ(logLines("nails").size(), 1u);
}

TEST_F(DesignSlotsTest, HandAndFootSlotsOfOneNumberAreIndependent) {
    ASSERT_TRUE(insertObjectPosition(NailSide::Hand, "Stiker_move_1.png", 1, 1, 0, 1, 1, 2));
    ASSERT_TRUE(insertObjectPosition(NailSide::Foot, "Stiker_move_9.png", 9, 9, 0, 1, 1, 2));
    // The foot file is kept as raw bytes, so even a rewrite that changed nothing but the layout
    // would be noticed after the next hand insert.
    std::string footBefore = readRaw("LegGameData_2.plist");
    ASSERT_TRUE(insertObjectPosition(NailSide::Hand, "Stiker_move_3.png", 3, 3, 0, 1, 2, 2));

    EXPECT_EQ(readRaw("LegGameData_2.plist"), footBefore);
    auto hand = loadSlotStickers(NailSide::Hand, 2);
    auto foot = loadSlotStickers(NailSide::Foot, 2);
    ASSERT_EQ(hand.size(), 2u);
    ASSERT_EQ(foot.size(), 1u);
    EXPECT_EQ(foot[0].name, "Stiker_move_9.png");
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{"GameData_2.plist", "LegGameData_2.plist"}));
}

TEST_F(DesignSlotsTest, SideTableNamesEveryWorkingFile) {
    EXPECT_EQ(slotFileName(NailSide::Hand, 4), "GameData_4.plist");
    EXPECT_EQ(slotFileName(NailSide::Foot, 4), "LegGameData_4.plist");
    EXPECT_EQ(photoFileName(NailSide::Foot, 1), "LegPhoto_1.png");
    EXPECT_EQ(photoMainFileName(NailSide::Hand, 5), "PhotoMain_5.png");
    // These compare addresses, not values: the table has to point at the globals themselves, so
    // that a change made through it reaches them.
    EXPECT_EQ(nailSide(NailSide::Foot).whichNail, &Leg_Which_Nail);
    EXPECT_EQ(nailSide(NailSide::Hand).isVisbal, is_Visbal);
    EXPECT_EQ(nailSide(NailSide::Foot).nailTexture, Leg_Nail_texture);
}

struct HostileCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    const char* label;
    std::string file;  // raw bytes of the slot file; empty string: an empty file
    // The x of each sticker that should load, in the order of loading.
    std::vector<float> loadedX;
    std::vector<std::string> logged;  // one fragment per expected log line
};

// GoogleTest finds this by the argument's type and shows the label for a failed case instead of
// the struct's raw bytes.
void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.label;
}

class HostileSlotFileTest : public DesignSlotsTest,
                            public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSlotFileTest, LoadsOnlyWellFormedStickersAndLogsEachBadOne) {
    const HostileCase& c = GetParam();
    writeRaw("GameData_1.plist", c.file);
    auto stickers = loadSlotStickers(NailSide::Hand, 1);

    std::vector<float> xs;
    for (size_t i = 0; i < stickers.size(); ++i) {
        xs.push_back(stickers[i].x);
        // Tags number the stickers that were accepted and not the items in the file: items 1, 3, 7
        // and 10 get the tags 10001 to 10004.
        EXPECT_EQ(stickers[i].tag, 10001 + static_cast<int>(i));
        EXPECT_TRUE(isStickerImageName(stickers[i].name)) << stickers[i].name;
    }
    EXPECT_EQ(xs, c.loadedX);

    auto lines = slotLogLines();
    // The count is checked as well as the fragments, because a short fragment can match a longer
    // key: Item_0 is also found in a line about Item_02.
    ASSERT_EQ(lines.size(), c.logged.size()) << ::testing::PrintToString(lines);
    for (const auto& fragment : c.logged) {
        bool found = false;
        for (const auto& line : lines)
            found = found || line.find(fragment) != std::string::npos;
        EXPECT_TRUE(found) << "no log line with \"" << fragment << "\" in "
                           << ::testing::PrintToString(lines);
    }
}

std::string dict(const std::string& body) {
    return plist("<dict>" + body + "</dict>");
}

// Only stickers 1 to 10 load, written without a path or a leading zero. The number 1e300 is finite
// as a double but too large for a float, so it is refused, while the string "12.5" is accepted
// because it reads as a number. Item keys need a number from 1 up with no leading zero, and
// 99999999999 does not fit in 32 bits. One bad item does not stop the others, but a file without a
// readable root dictionary loads nothing and is logged by its name.
INSTANTIATE_TEST_SUITE_P(
    DesignSlots, HostileSlotFileTest,
    ::testing::Values(
        HostileCase{
            "ParentPath",
            dict(item("Item_1", "../Stiker_move_1.png", "<real>1</real>") + good("Item_2", 2)),
            {2},
            {"Item_1"}},
        HostileCase{
            "AbsolutePath",
            dict(good("Item_1", 1) + item("Item_2", "/Stiker_move_1.png", "<real>2</real>")),
            {1},
            {"Item_2"}},
        HostileCase{
            "OtherImages",
            dict(item("Item_1", "Nail_1.png", "<real>1</real>") +
                 item("Item_2", "Stiker_move_11.png", "<real>2</real>") +
                 item("Item_3", "Stiker_move_01.png", "<real>3</real>") +
                 item("Item_4", "Stiker_move_0.png", "<real>4</real>") + good("Item_5", 5, 10)),
            {5},
            {"Item_1", "Item_2", "Item_3", "Item_4"}},
        HostileCase{"MissingKey",
                    dict(item("Item_1", "Stiker_move_1.png", "<real>1</real>", kKeyScale) +
                         item("Item_2", "Stiker_move_1.png", "<real>2</real>", kKeyNameStirng) +
                         good("Item_3", 3)),
                    {3},
                    {"Item_1 lacks KeyScale", "Item_2 lacks KeyNameStirng"}},
        HostileCase{
            "NotFinite",
            dict(item("Item_1", "Stiker_move_1.png", "<real>nan</real>") +
                 item("Item_2", "Stiker_move_1.png", "<string>inf</string>") +
                 item("Item_3", "Stiker_move_1.png", "<real>1e300</real>") + good("Item_4", 4)),
            {4},
            {"Item_1", "Item_2", "Item_3"}},
        HostileCase{"TextInANumberField",
                    dict(item("Item_1", "Stiker_move_1.png", "<string>left</string>") +
                         item("Item_2", "Stiker_move_1.png", "<dict/>") +
                         item("Item_3", "Stiker_move_1.png", "<string>12.5</string>")),
                    {12.5f},
                    {"Item_1", "Item_2"}},
        HostileCase{
            "GapsReadInNumberOrder",
            dict(good("Item_7", 7) + good("Item_10", 10) + good("Item_1", 1) + good("Item_3", 3)),
            {1, 3, 7, 10},
            {}},
        HostileCase{"KeysThatAreNotItems",
                    dict(good("Item_2", 2) + good("Item_0", 0) + good("Item_02", 20) +
                         good("Item_-1", -1) + good("item_5", 5) + good("Item_99999999999", 9) +
                         "<key>Extra</key><string>x</string>"),
                    {2},
                    {"Item_0", "Item_02", "Item_-1", "item_5", "Item_99999999999", "Extra"}},
        HostileCase{"ItemNotADictionary",
                    dict("<key>Item_1</key><string>Stiker_move_1.png</string>" + good("Item_2", 2)),
                    {2},
                    {"Item_1 is not a dictionary"}},
        HostileCase{"EmptyFile", "", {}, {"GameData_1.plist"}},
        HostileCase{
            "MalformedXml", plist("<dict><key>Item_1</key><dict>"), {}, {"GameData_1.plist"}},
        HostileCase{"RootIsNotADictionary", plist("<array/>"), {}, {"GameData_1.plist"}}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.label; });

TEST_F(DesignSlotsTest, MissingSlotFileIsAnEmptySlotWithoutALogLine) {
    // A slot that was never saved is an ordinary state and stays silent, unlike a file that exists
    // but is empty, which is logged.
    EXPECT_TRUE(loadSlotStickers(NailSide::Foot, 3).empty());
    EXPECT_TRUE(slotLogLines().empty());
}

TEST_F(DesignSlotsTest, HostileVolumeIsCappedInStickersAndLogLines) {
    std::string body;
    // Fifty items more than the cap. Each x equals its item number, which shows below that the
    // lowest numbers are the ones kept.
    for (int i = 1; i <= int(kMaxSlotStickers) + 50; ++i)
        body += good("Item_" + std::to_string(i), i);
    for (int i = 0; i < 100; ++i)
        body += "<key>junk" + std::to_string(i) + "</key><string/>";
    writeRaw("GameData_5.plist", dict(body));

    auto stickers = loadSlotStickers(NailSide::Hand, 5);
    ASSERT_EQ(stickers.size(), kMaxSlotStickers);
    // Tags start at 10001, so the last one is 10000 plus the cap.
    EXPECT_EQ(stickers.back().tag, 10000 + static_cast<int>(kMaxSlotStickers));
    EXPECT_EQ(stickers.back().x, static_cast<float>(kMaxSlotStickers));
    // A bounded log: the first few junk keys, one summary of the rest, one line for the cap.
    EXPECT_LE(logLines("nails").size(), 25u);
    EXPECT_GE(logLines("nails").size(), 3u);
}

TEST_F(DesignSlotsTest, ADesignAtTheStickerLimitIsReadBackWhole) {
    ASSERT_GE(kMaxSlotStickers, 1000u) << "a limit a child could reach by play";
    std::string body;
    // Exactly as many items as the cap allows. All of them have to load without a log line, so the
    // cap is reported only once it is passed.
    for (int i = 1; i <= int(kMaxSlotStickers); ++i)
        body += good("Item_" + std::to_string(i), i, 3);
    writeRaw("LegGameData_4.plist", dict(body));
    auto stickers = loadSlotStickers(NailSide::Foot, 4);
    ASSERT_EQ(stickers.size(), kMaxSlotStickers);
    EXPECT_EQ(stickers.back().x, float(kMaxSlotStickers));
    EXPECT_TRUE(logLines("nails").empty());
}

TEST(NailGlobalsTest, RegisteredWithTheirInitialValuesAndArraysWhole) {
    // Registering comes before the changes below, and the snapshot still has to show them, so the
    // registry must read the globals live and not keep copies.
    registerNailGlobals();
    // One element in the middle and one at the end are changed, which shows that all six elements
    // of an array are reported in their places.
    is_Visbal[3] = true;
    Leg_Nail_texture[5] = 7;
    nlohmann::json globals = Inspection::instance().snapshot();
    // Reset before the checks, so that even a failing check leaves the globals at their initial
    // values for other tests.
    is_Visbal[3] = false;
    Leg_Nail_texture[5] = 0;

    EXPECT_EQ(globals["Which_Nail"], 1);
    EXPECT_EQ(globals["Leg_Which_Nail"], 1);
    EXPECT_EQ(globals["Nail_int"], 8);
    EXPECT_EQ(globals["is_Visbal"], nlohmann::json({false, false, false, true, false, false}));
    EXPECT_EQ(globals["Leg_is_Visbal"], nlohmann::json(std::vector<bool>(6, false)));
    EXPECT_EQ(globals["Nail_texture"], nlohmann::json(std::vector<int>(6, 0)));
    EXPECT_EQ(globals["Leg_Nail_texture"], nlohmann::json({0, 0, 0, 0, 0, 7}));
}

}  // namespace
