#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"
#include "Picture.hpp"
#include "TextCount.hpp"

namespace lumi::test {
namespace {

namespace fs = std::filesystem;

// Some pixel within 2 of (x, y) has the colour, to within the brush dot's edge blending.
bool colourNear(const Picture& p, int x, int y, int r, int g, int b) {
    // Goes over the 25 pixels around the point and skips those outside the picture, so a point
    // beyond the border gives false. Each colour channel may be off by 6 and alpha must be at
    // least 250.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
            const uint8_t* c = p.at(px, py);
            if (std::abs(c[0] - r) <= 6 && std::abs(c[1] - g) <= 6 && std::abs(c[2] - b) <= 6 &&
                c[3] >= 250)
                return true;
        }
    return false;
}

// Adds the gaps of red, green, blue and alpha; equal pixels give 0.
int difference(const uint8_t* a, const uint8_t* b) {
    int d = 0;
    for (int i = 0; i < 4; ++i)
        d += std::abs(a[i] - b[i]);
    return d;
}

// Texts stay in trace order, repeats included, so a test can count how often a message was logged.
std::vector<std::string> logTexts(const RunResult& r) {
    std::vector<std::string> out;
    for (const auto& e : r.events("log"))
        out.push_back(e["text"]);
    return out;
}

// The nail of the hand's default shape 8 (253 x 639) is centred on (378, 594).
constexpr double kNailLeft = 378 - 253 / 2.0, kNailBottom = 594 - 639 / 2.0;

class NailsTest : public GameScenarioTest {
  protected:
    // The generated pack with every list item of the painting scene present: items the pack
    // lacks are stood in for by the first item of their category, so the scripts can tap any
    // item at its place in the list. A pack with all of them is used unchanged.
    static std::string listCompletePack() {
        // The static local builds the directory once, on first use, and each later call in this
        // process returns the same path. The process id in the name keeps test processes running
        // side by side apart, and remove_all clears what an earlier process with the same id left,
        // since creating a link over an existing name would throw.
        static const std::string dir = [] {
            fs::path out =
                fs::temp_directory_path() / ("lumi-nails-pack-" + std::to_string(getpid()));
            fs::remove_all(out);
            fs::create_directories(out);
            // Links instead of copies leave the real pack as it is and cost little even for large
            // assets.
            for (const auto& entry : fs::directory_iterator(assetPack()))
                fs::create_symlink(entry.path(), out / entry.path().filename());
            for (int k = 1; k <= 3; ++k) {
                fs::path first = out / ("Nail_panel_" + std::to_string(k) + "_1.png");
                if (!fs::exists(first))
                    first = out /
                            ("Nail_panel_" + std::to_string(k) + "_" + std::to_string(k) + ".png");
                for (int j = 1; j <= 10; ++j) {
                    fs::path item = out / ("Nail_panel_" + std::to_string(k) + "_" +
                                           std::to_string(j) + ".png");
                    if (!fs::exists(item) && fs::exists(first))
                        fs::create_symlink(fs::canonical(first), item);
                }
            }
            return out.string();
        }();
        return dir;
    }

    // A bad exit code is recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The caller still gets the result and goes on to its own checks.
    RunResult paint(const std::string& script, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--scene", "Nail_Color"});
        extra.insert(extra.end(), {"--assets", listCompletePack()});
        RunResult r = runScript(LUMI_GAME_RUNNER, scenario(script), extra);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return r;
    }
};

// The painting scene greets the child by the side it paints, in the voice of the other scenes.
TEST_F(NailsTest, ThePaintingSceneWelcomesTheHandAndTheFootEachWithItsOwnLine) {
    for (auto [scene, line] : {std::pair{"Nail_Color", "lets paint my nails.mp3"},
                               std::pair{"LegNail_Color", "lets paint my toes.mp3"}}) {
        RunResult r = runScript(LUMI_GAME_RUNNER, "wait 2.5\n",
                                {"--scene", scene, "--assets", listCompletePack()});
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        std::vector<std::string> heard;
        for (const auto& e : r.events("effect"))
            heard.push_back(e["file"]);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string(line)), 1) << scene;
    }
}

// The normal save of slot 1: a stroke and two stickers go in, and the slot file, both pictures,
// the flag and the return to the decoration must agree with the scene as dumped before saving.
TEST_F(NailsTest, FingerButtonSavesTwoStickersAndBothCutPicturesOfThePaintedNail) {
    RunResult r = paint("nails_finger.script");

    // The slot file lists exactly the two stickers, each with the five keys.
    std::ifstream in(r.data() / "GameData_1.plist");
    std::stringstream text;
    text << in.rdbuf();
    const std::string plist = text.str();
    auto count = [&](const std::string& what) { return occurrences(plist, what); };
    EXPECT_EQ(numberedKeys(plist, "Item_"), 2) << plist;
    EXPECT_EQ(count("<key>Item_1</key>"), 1);
    EXPECT_EQ(count("<key>Item_2</key>"), 1);
    for (const char* key : {"KeyNameStirng", "KeyPosX", "KeyPosY", "KeyScale", "KeyRotation"})
        EXPECT_EQ(count(std::string("<key>") + key + "</key>"), 2) << key;

    auto painting = r.readJson("painting.json");
    std::vector<nlohmann::json> stickers;
    for (int tag : {10001, 10002}) {
        auto found = nodesWithTag(painting, tag);
        ASSERT_EQ(found.size(), 1u) << tag;
        stickers.push_back(found[0]);
    }
    EXPECT_TRUE(nodesWithTag(painting, 10003).empty());
    // The mask: an outer clipping node holding the inverted inner one with the capture.
    ASSERT_EQ(nodesOfClass(painting, "ClippingNode").size(), 2u);
    EXPECT_EQ(nodesWithImage(painting, "StikerToSave_1.png").size(), 1u);

    Picture photo = readPng(r.data() / "Photo_1.png");
    Picture plain = readPng(r.data() / "PhotoMain_1.png");
    ASSERT_EQ(photo.width, 253);
    ASSERT_EQ(photo.height, 639);
    ASSERT_EQ(plain.width, 253);
    ASSERT_EQ(plain.height, 639);

    // A box is x, y, width and height. The margin of 3 exceeds the 2 pixels colourNear looks
    // around a point, so a sample that passes as free has no sticker pixel in its neighbourhood.
    auto underSticker = [&](double x, double y) {
        for (const auto& s : stickers) {
            auto box = s["box"];
            if (x >= box[0].get<double>() - 3 &&
                x <= box[0].get<double>() + box[2].get<double>() + 3 &&
                y >= box[1].get<double>() - 3 &&
                y <= box[1].get<double>() + box[3].get<double>() + 3)
                return true;
        }
        return false;
    };
    // The stroke went from (300, 500) to (450, 700) in colour 3 (255, 30, 200).
    int sampled = 0;
    // Walks the middle of the stroke and leaves out both ends. At t = 0.1 the screen point is
    // (315, 520), which is picture pixel (63, 245).
    for (double t = 0.1; t <= 0.9; t += 0.05) {
        double x = 300 + 150 * t, y = 500 + 200 * t;
        int px = int(x - kNailLeft), py = int(y - kNailBottom);
        EXPECT_TRUE(colourNear(plain, px, py, 255, 30, 200)) << "PhotoMain at " << x << "," << y;
        if (underSticker(x, y)) continue;
        ++sampled;
        EXPECT_TRUE(colourNear(photo, px, py, 255, 30, 200)) << "Photo at " << x << "," << y;
    }
    // Keeps the check of the picture with stickers from passing when they hide nearly the whole
    // stroke.
    EXPECT_GE(sampled, 4);
    // Far from the stroke the nail keeps its blank colour.
    EXPECT_FALSE(colourNear(plain, 200, 100, 255, 30, 200));

    // The stickers are in the picture with them only.
    for (const auto& s : stickers) {
        // Reads both pictures at the sticker's position; they should differ there and nowhere need
        // to agree exactly.
        int px = int(s["x"].get<double>() - kNailLeft),
            py = int(s["y"].get<double>() - kNailBottom);
        EXPECT_GT(difference(photo.at(px, py), plain.at(px, py)), 60) << s["image"];
    }

    EXPECT_EQ(r.readJson("globals.json")["is_Visbal"][1], true);
    // The loading overlay covers the scene while the pictures are cut; then the fade back.
    EXPECT_EQ(nodesWithTag(r.readJson("loading.json"), 10).size(), 1u);
    auto scenes = r.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["name"], "Hand_Decoration");
    EXPECT_EQ(scenes.back()["fade"], 1.0);
    std::vector<std::string> written;
    for (const auto& f : r.events("file"))
        if (f["op"] == "write") written.push_back(f["name"]);
    // The finger button saves the painted nail alone, so slot 1 is written once and the other four
    // are not written.
    EXPECT_EQ(std::count(written.begin(), written.end(), "Photo_1.png"), 1);
    for (int slot : {2, 3, 4, 5})
        EXPECT_EQ(
            std::count(written.begin(), written.end(), "Photo_" + std::to_string(slot) + ".png"),
            0);
}

// When the picture does not appear, the flag of slot 1 must stay false, and the game must still
// leave the painting scene instead of waiting for good.
TEST_F(NailsTest, CutPicturesThatAreNeverWrittenEndTheWaitWithTheSlotNotSaved) {
    RunResult r = paint("nails_save_fault.script");
    EXPECT_FALSE(fs::exists(r.data() / "Photo_1.png"));
    EXPECT_EQ(r.readJson("globals.json")["is_Visbal"][1], false);
    auto logs = logTexts(r);
    // Exactly one message: giving up is reported once, not again on later frames.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& t) {
                                return t.find("design not saved in time") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(nodesWithTag(r.readJson("loading.json"), 10).size(), 1u);
    // Back to the decoration after the time limit, with input on once the fade has ended.
    auto scenes = r.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["name"], "Hand_Decoration");
    // The last input event decides; a final "off" would leave the player on a scene that does not
    // react.
    auto input = r.events("input");
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input.back()["enabled"], true);
}

// Plays the script twice. The first run only finds out where the stickers land; the second repeats
// it with touches aimed at those places, which works because the same seed puts the stickers in
// the same spots.
TEST_F(NailsTest, DeletingAStickerHandsItsTagToTheNewestAndADragIsClamped) {
    RunResult first = paint("nails_stickers.script");
    auto placed = first.readJson("stickers.json");
    std::vector<nlohmann::json> s;
    for (int tag : {10001, 10002, 10003}) {
        auto found = nodesWithTag(placed, tag);
        ASSERT_EQ(found.size(), 1u) << tag;
        s.push_back(found[0]);
    }
    // A point of sticker k that no sticker in front of it covers (same seed, same places).
    auto freePoint = [&](size_t k) -> std::optional<std::pair<double, double>> {
        auto box = s[k]["box"];
        for (double fy : {0.5, 0.2, 0.8})
            for (double fx : {0.5, 0.2, 0.8}) {
                double x = box[0].get<double>() + fx * box[2].get<double>();
                double y = box[1].get<double>() + fy * box[3].get<double>();
                bool covered = false;
                for (size_t j = k + 1; j < s.size(); ++j) {
                    auto b = s[j]["box"];
                    covered |=
                        x >= b[0].get<double>() && x <= b[0].get<double>() + b[2].get<double>() &&
                        y >= b[1].get<double>() && y <= b[1].get<double>() + b[3].get<double>();
                }
                if (!covered) return std::make_pair(x, y);
            }
        return std::nullopt;
    };
    auto one = freePoint(0), two = freePoint(1);
    ASSERT_TRUE(one && two) << "the seed's stickers cover each other";

    std::string script = scenario("nails_stickers.script");
    auto point = [](std::pair<double, double> p) {
        return std::to_string(p.first) + " " + std::to_string(p.second);
    };
    // Select sticker 1, press delete on the panel that slid in, then drag sticker 2 to a corner.
    script += "tap " + point(*one) + "\nwait 0.3\ntap 85 816\nwait 0.3\n";
    script += "drag " + point(*two) + " 40 100 0.3\ndump after.json\nglobals globals.json\n";
    RunResult r = runScript(LUMI_GAME_RUNNER, script,
                            {"--scene", "Nail_Color", "--assets", listCompletePack()});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    auto after = r.readJson("after.json");
    // Tag 10001 now belongs to what was sticker 3, with its image and x unchanged, and tag 10003
    // is free. The tags thus stay without gaps after a deletion.
    auto refilled = nodesWithTag(after, 10001);
    ASSERT_EQ(refilled.size(), 1u);
    EXPECT_EQ(refilled[0]["image"], s[2]["image"]) << "the newest sticker takes the gap";
    EXPECT_EQ(refilled[0]["x"], s[2]["x"]);
    auto dragged = nodesWithTag(after, 10002);
    ASSERT_EQ(dragged.size(), 1u);
    // The drag ended at (40, 100), but the sticker stops at (80, 300), so both coordinates were
    // clamped.
    EXPECT_EQ(dragged[0]["x"], 80.0);
    EXPECT_EQ(dragged[0]["y"], 300.0);
    EXPECT_TRUE(nodesWithTag(after, 10003).empty());
    EXPECT_EQ(r.readJson("globals.json")["isAnyPopupOpen"], 0);
}

TEST_F(NailsTest, AStickerHeldWhenTheFingerButtonFiresLeavesNoLockBehind) {
    RunResult r = paint("nails_sticker_held_finish.script");
    // Without this the final 0 would prove nothing: the value has to be 100 while the sticker is
    // held and back to 0 after the scene has changed under the finger.
    ASSERT_EQ(r.readJson("held.json")["isAnyPopupOpen"], 100) << "the sticker was not held";
    auto scenes = r.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["name"], "Hand_Decoration");
    EXPECT_EQ(r.readJson("globals.json")["isAnyPopupOpen"], 0);
}

TEST_F(NailsTest, NothingPaintsInTheStickerCategoryAfterAStickerOrItsPanelWasTouched) {
    RunResult r = paint("nails_sticker_category_paint.script");
    Picture plain = readPng(r.data() / "PhotoMain_1.png");
    ASSERT_EQ(plain.width, 253);
    // End points are screen coordinates; painted says whether the stroke should have left colour
    // in the saved picture.
    struct Stroke {
        double x1, y1, x2, y2;
        bool painted;
    };
    // In colour 1 (255, 0, 90), the one shown before any colour is picked.
    for (Stroke s : {Stroke{300, 400, 450, 500, false}, Stroke{300, 650, 450, 700, false},
                     Stroke{300, 330, 450, 360, true}}) {
        int hits = 0;
        // Samples nine points along the stroke. For the first one, t = 0.1 is (315, 410) on screen
        // and pixel (63, 135) in the picture.
        for (double t = 0.1; t <= 0.9; t += 0.1)
            hits += colourNear(plain, int(s.x1 + (s.x2 - s.x1) * t - kNailLeft),
                               int(s.y1 + (s.y2 - s.y1) * t - kNailBottom), 255, 0, 90);
        // A painted stroke may miss two of its nine samples, a blocked one may not hit a single
        // one.
        if (s.painted)
            EXPECT_GE(hits, 7) << "stroke at y " << s.y1;
        else
            EXPECT_EQ(hits, 0) << "stroke at y " << s.y1;
    }
}

TEST_F(NailsTest, EveryStickerOfALargeDesignComesBackWhenTheNailIsReopened) {
    constexpr int kStickers = 201;
    std::string script = scenario("nails_many_stickers.script");
    // Each tap on this place should add one sticker, so the tags should run up to 10201.
    for (int i = 0; i < kStickers; ++i)
        script += "tap 712 290\n";
    // Save this nail, then tap nail 1 of the decoration (shape 8) to paint it again.
    script += "tap 560 965\nwait 3\ntap 631 531\nwait 2.5\ndump reopened.json\n";
    RunResult r = runScript(LUMI_GAME_RUNNER, script,
                            {"--scene", "Nail_Color", "--assets", listCompletePack()});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    auto scenes = r.events("scene");
    // The run starts in Nail_Color, so the last scene's name alone would also fit a run that never
    // left it. Three scene events mean it went away and came back.
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes.back()["name"], "Nail_Color");
    auto reopened = r.readJson("reopened.json");
    // Tag 10201 must exist and 10202 must not, which checks the end of the list for both lost and
    // extra stickers.
    EXPECT_EQ(nodesWithTag(reopened, 10000 + kStickers).size(), 1u);
    EXPECT_TRUE(nodesWithTag(reopened, 10000 + kStickers + 1).empty());
}

// A re-save that cannot write one of its files (a full disk) keeps the last complete design:
// the nail is shown, reopened and kept on disk as it was saved before, and the player goes on.
class NailsWriteFailTest : public NailsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NailsWriteFailTest, AReSaveThatFailsKeepsTheLastCompleteDesign) {
    std::string script = scenario("nails_resave.script");
    // A second sticker makes the new design differ from the saved one.
    script += "tap 638 148\nwait 2.5\ntap 712 450\nwait 0.2\n";
    script += std::string("fault write-fail ") + GetParam() + "\n";
    script += "tap 560 965\nwait 6.5\nglobals globals.json\ndump decoration.json\n";
    script += "tap 631 531\nwait 2.5\ndump reopened.json\n";
    RunResult r = runScript(LUMI_GAME_RUNNER, script,
                            {"--scene", "Nail_Color", "--assets", listCompletePack()});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(nodesWithImage(r.readJson("first.json"), "PhotoMain_1.png").size(), 1u)
        << "the first save did not come back";

    EXPECT_EQ(r.readJson("globals.json")["is_Visbal"][1], true);
    EXPECT_EQ(nodesWithImage(r.readJson("decoration.json"), "Photo_1.png").size(), 1u);
    auto reopened = r.readJson("reopened.json");
    EXPECT_EQ(nodesWithImage(reopened, "PhotoMain_1.png").size(), 1u);
    EXPECT_EQ(nodesWithTag(reopened, 10001).size(), 1u);
    EXPECT_TRUE(nodesWithTag(reopened, 10002).empty()) << "the unsaved sticker came back";
    // The files of the slot are those of the first save, and nothing half written is left.
    int slotWrites = 0;
    for (const auto& f : r.events("file")) {
        const std::string name = f["name"];
        if (name != "Photo_1.png" && name != "PhotoMain_1.png" && name != "GameData_1.plist")
            continue;
        EXPECT_EQ(f["op"], "write") << name;
        ++slotWrites;
    }
    EXPECT_EQ(slotWrites, 3);
    for (const auto& entry : fs::directory_iterator(r.data()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    auto logs = logTexts(r);
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& t) {
                                return t.find("design not saved in time") != std::string::npos;
                            }),
              1);
}

INSTANTIATE_TEST_SUITE_P(Nails, NailsWriteFailTest,
                         ::testing::Values("PhotoMain_*", "normal_Photo_1.png", "GameData_*",
                                           "normal_Photo_*", "Photo_1.png", "*"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name.empty() ? std::string("everything") : name;
                         });

}  // namespace
}  // namespace lumi::test
