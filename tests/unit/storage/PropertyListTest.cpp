/*
 * Tests reading and writing of XML property lists as dictionaries of typed values. Written
 * dictionaries are read back and compared, the exact text of the output is checked, and input in
 * the style of other writers is parsed. Malformed or too deeply nested input must give an empty
 * dictionary and one "plist" log line, while a missing file gives an empty dictionary and no line.
 * Small helpers build the documents, and the log lines are counted through the trace that the
 * fixture records.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/storage/PropertyList.hpp"
#include "unit/storage/StorageFixture.hpp"

namespace lumi {
namespace {

class PropertyListTest : public testing::StorageFixture {};

// The writer has to produce this header exactly, since the tests compare its output with it. The
// malformed cases use it too, so that most of them fail because of their body and not their
// header.
constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

std::string plist(std::string_view body) {
    return kHeader + std::string(body) + "\n</plist>\n";
}

// The depth counts the outermost dict, which is why the loop starts at 1. For example, nested(3)
// runs it twice and gives three dicts, one inside the other, with the innermost empty.
std::string nested(int depth) {
    std::string open, close;
    for (int i = 1; i < depth; ++i) {
        open += "<key>k</key><dict>";
        close += "</dict>";
    }
    return plist("<dict>" + open + close + "</dict>");
}

// Builds one dictionary with values that are easy to damage on the way through XML. Item_1 holds
// 123.456f widened to double, which is about 123.45600128 and comes back equal only if enough
// digits are written.
ValueMap everyKind() {
    ValueMap item{
        {"KeyNameStirng", Value("Stiker_move_3.png")},
        {"KeyPosX", Value(static_cast<double>(123.456f))},
        {"KeyPosY", Value(-0.1)},
        {"KeyScale", Value(1.0)},
        {"KeyRotation", Value(-1e-300)},
    };
    // The text entries need escaping or hold sequences that end a CDATA section or a comment. In
    // "edges" the outer blanks must survive, and so must the carriage return, which an XML parser
    // turns into a plain newline unless it is written as a character reference. The integers reach
    // both ends of the 64-bit range. The "nan" entry relies on Value treating two NaNs as equal,
    // which plain doubles don't.
    return ValueMap{
        {"Item_1", Value(item)},
        {"text", Value("<b>&amp; \"quoted\" 'single' ]]> --> <!--")},
        {"unicode", Value("h\xC3\xA9llo \xE2\x9C\xA8 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x92\x85")},
        {"blanks", Value("  ")},
        {"edges", Value(" lead\ttab\nnew\r\nline trail ")},
        {"empty", Value("")},
        {"<key & \"odd\">", Value("key with markup characters")},
        {"", Value("empty key")},
        {"int max", Value(std::numeric_limits<int64_t>::max())},
        {"int min", Value(std::numeric_limits<int64_t>::min())},
        {"zero", Value(0)},
        {"big real", Value(1e300)},
        {"nan", Value(std::numeric_limits<double>::quiet_NaN())},
        {"inf", Value(std::numeric_limits<double>::infinity())},
        {"-inf", Value(-std::numeric_limits<double>::infinity())},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"empty dict", Value(ValueMap{})},
        {"empty array", Value(ValueVector{})},
        {"array", Value(ValueVector{Value(1), Value("two"), Value(3.5), Value(false),
                                    Value(ValueVector{Value(ValueMap{{"deep", Value("x")}})}),
                                    Value(ValueVector{})})},
    };
}

TEST_F(PropertyListTest, EveryKindRoundTripsThroughAWrittenFile) {
    const ValueMap dict = everyKind();
    ASSERT_TRUE(PropertyList::writeDictionary(dict, "GameData_1.plist"));

    // The file is read once by full path and once by bare name, which has to be looked up in the
    // writable directory.
    EXPECT_EQ(PropertyList::readDictionary(dataDir() + "GameData_1.plist"), dict);
    EXPECT_EQ(PropertyList::readDictionary("GameData_1.plist"), dict);
    EXPECT_TRUE(logLines("plist").empty());

    std::string text = readRaw("GameData_1.plist");
    EXPECT_TRUE(text.starts_with(kHeader)) << text;
    EXPECT_EQ(dataFiles(), std::vector<std::string>{"GameData_1.plist"});
    // Only the write shows up as a file event, under its bare name. The two reads above leave
    // none.
    auto files = traceEvents("file");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["op"], "write");
    EXPECT_EQ(files[0]["name"], "GameData_1.plist");
}

TEST_F(PropertyListTest, WritesPlainPlistText) {
    ValueMap dict{
        {"Item_1", Value(ValueMap{{"KeyPosX", Value(0.5)}, {"KeyNameStirng", Value("a&b")}})},
        {"count", Value(2)},
        {"list", Value(ValueVector{Value(true), Value(ValueMap{})})}};
    // Keys are written in sorted order, so KeyNameStirng comes before KeyPosX although it was
    // listed after it. Nesting is shown by tabs, and empty containers shrink to a single tag.
    EXPECT_EQ(PropertyList::toXml(dict), plist("<dict>\n"
                                               "\t<key>Item_1</key>\n"
                                               "\t<dict>\n"
                                               "\t\t<key>KeyNameStirng</key>\n"
                                               "\t\t<string>a&amp;b</string>\n"
                                               "\t\t<key>KeyPosX</key>\n"
                                               "\t\t<real>0.5</real>\n"
                                               "\t</dict>\n"
                                               "\t<key>count</key>\n"
                                               "\t<integer>2</integer>\n"
                                               "\t<key>list</key>\n"
                                               "\t<array>\n"
                                               "\t\t<true/>\n"
                                               "\t\t<dict/>\n"
                                               "\t</array>\n"
                                               "</dict>"));
    EXPECT_EQ(PropertyList::toXml({}), plist("<dict/>"));
    // A plist has no element for a null value, so the entry is left out together with its key.
    EXPECT_EQ(PropertyList::toXml({{"gone", Value()}}), plist("<dict/>"));
}

TEST_F(PropertyListTest, ReadsWhatOtherWritersProduce) {
    // The input starts with a byte order mark, uses CRLF line ends and has a comment ahead of the
    // root. None of these may count as stray text or as an error.
    ValueMap dict = PropertyList::readDictionaryFromString(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
        "<!-- written by hand -->\r\n"
        "<plist version=\"1.0\"><dict>\r\n"
        "  <key>cdata</key><string>a<![CDATA[<raw & text>]]>b</string>\r\n"
        "  <key>entities</key><string>&lt;&#233;&#x2728;&gt;</string>\r\n"
        "  <key>signed</key><integer> +17 </integer>\r\n"
        "  <key>negative</key><integer>-4</integer>\r\n"
        "  <key>up</key><real>+infinity</real>\r\n"
        "  <key>exp</key><real>2.5E-3</real>\r\n"
        "  <key>when</key><date>2024-05-01T10:00:00Z</date>\r\n"
        "  <key>blob</key><data>\r\n  AAEC\r\n  Aw==\r\n  </data>\r\n"
        "  <key>dup</key><string>first</string><key>dup</key><string>second</string>\r\n"
        "  <key>t</key><true></true>\r\n"
        "</dict></plist>\r\n");
    // Numbers may have blanks around them and a leading plus, so " +17 " gives 17. Dates stay
    // text. Data stays in its base64 form with the whitespace removed, so the lines AAEC and Aw==
    // join to AAECAw==. When a key occurs twice the later value wins. The references &#233; and
    // &#x2728; become their UTF-8 bytes.
    ValueMap expected{
        {"cdata", Value("a<raw & text>b")},
        {"entities", Value("<\xC3\xA9\xE2\x9C\xA8>")},
        {"signed", Value(17)},
        {"negative", Value(-4)},
        {"up", Value(std::numeric_limits<double>::infinity())},
        {"exp", Value(2.5e-3)},
        {"when", Value("2024-05-01T10:00:00Z")},
        {"blob", Value("AAECAw==")},
        {"dup", Value("second")},
        {"t", Value(true)},
    };
    EXPECT_EQ(dict, expected);
    EXPECT_TRUE(logLines("plist").empty());
}

TEST_F(PropertyListTest, MalformedInputIsAnEmptyDictionaryAndOneLogLine) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The cases run from text that isn't XML to well-formed XML that breaks the plist rules, such
    // as a key without a value. Numbers must use up their whole text, so 12abc is refused rather
    // than read as 12, and 99999999999999999999 is above the 64-bit maximum of
    // 9223372036854775807. The last case goes one level past the allowed depth.
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "GameData"},
        {"unclosed", plist("<dict><key>a</key><string>b</string>")},
        {"not a plist", "<dict><key>a</key><string>b</string></dict>"},
        {"root is an array", plist("<array><string>b</string></array>")},
        {"two roots", plist("<dict/><dict/>")},
        {"text in plist", plist("hello <dict/>")},
        {"key without value", plist("<dict><key>a</key></dict>")},
        {"two keys in a row", plist("<dict><key>a</key><key>b</key><string>c</string></dict>")},
        {"value without key", plist("<dict><string>b</string></dict>")},
        {"text in dict", plist("<dict>loose<key>a</key><true/></dict>")},
        {"unknown element", plist("<dict><key>a</key><float>1</float></dict>")},
        {"element in string", plist("<dict><key>a</key><string>x<b/>y</string></dict>")},
        {"element in key", plist("<dict><key>a<i/></key><string>x</string></dict>")},
        {"text in true", plist("<dict><key>a</key><true>yes</true></dict>")},
        {"bad integer", plist("<dict><key>a</key><integer>12abc</integer></dict>")},
        {"real as integer", plist("<dict><key>a</key><integer>1.5</integer></dict>")},
        {"integer overflow",
         plist("<dict><key>a</key><integer>99999999999999999999</integer></dict>")},
        {"bad real", plist("<dict><key>a</key><real>1.2.3</real></dict>")},
        {"empty real", plist("<dict><key>a</key><real></real></dict>")},
        {"too deep", nested(PropertyList::kMaxDepth + 1)},
    };
    // Each round opens an array and a dict, so the document is 200001 containers deep. It has to
    // be refused without exhausting the stack.
    std::string hostile = "<dict>";
    for (int i = 0; i < 100000; ++i)
        hostile += "<key>k</key><array><dict>";
    for (int i = 0; i < 100000; ++i)
        hostile += "</dict></array>";
    hostile += "</dict>";

    // The trace keeps all lines since the test began, so the check compares with a running count
    // and expects exactly one more after each input.
    size_t logged = 0;
    auto check = [&](const char* what, const std::string& text) {
        EXPECT_TRUE(PropertyList::readDictionaryFromString(text).empty()) << what;
        auto lines = logLines("plist");
        EXPECT_EQ(lines.size(), logged + 1) << what;
        logged = lines.size();
    };
    for (const auto& c : cases)
        check(c.what, c.text);
    check("hostile nesting", plist(hostile));
}

TEST_F(PropertyListTest, NestingIsCappedOnBothSides) {
    // A document at exactly the limit is still accepted, and its outer dict holds the single key
    // k.
    EXPECT_EQ(PropertyList::readDictionaryFromString(nested(PropertyList::kMaxDepth)).size(), 1u);
    EXPECT_TRUE(logLines("plist").empty());

    ValueMap deep;
    // The empty map is already one level and the loop wraps it kMaxDepth - 1 times, which brings
    // it exactly to the limit.
    for (int i = 1; i < PropertyList::kMaxDepth; ++i)
        deep = ValueMap{{"k", Value(deep)}};
    ASSERT_TRUE(PropertyList::writeDictionary(deep, "deep.plist"));
    EXPECT_EQ(PropertyList::readDictionary("deep.plist"), deep);

    // The extra dict and array put two more containers around a value that is already at the
    // limit. The writer must refuse before it creates a file, since the reader wouldn't take the
    // result.
    ValueMap tooDeep{{"k", Value(ValueVector{Value(deep)})}};
    EXPECT_FALSE(PropertyList::writeDictionary(tooDeep, "deeper.plist"));
    EXPECT_EQ(logLines("plist").size(), 1u);
    EXPECT_FALSE(FileUtils::instance().isFileExist("deeper.plist"));
}

TEST_F(PropertyListTest, MissingFilesAndFailedWrites) {
    // A missing file is an ordinary case and isn't logged, whether it is named by a bare name, by
    // a path through an absent directory or by an empty string.
    EXPECT_TRUE(PropertyList::readDictionary("GameData_4.plist").empty());
    EXPECT_TRUE(PropertyList::readDictionary(dataDir() + "nowhere/GameData_4.plist").empty());
    EXPECT_TRUE(PropertyList::readDictionary("").empty());
    EXPECT_TRUE(logLines("plist").empty());

    ValueMap dict{{"a", Value(1)}};
    ASSERT_TRUE(PropertyList::writeDictionary(dict, "GameData_2.plist"));
    // The fault is a pattern, so it also matches GameData_2.plist, which was written before. The
    // failed write must leave the old content readable and no partial file beside it.
    FileUtils::instance().addWriteFault("GameData_*.plist");
    EXPECT_FALSE(PropertyList::writeDictionary({{"a", Value(2)}}, "GameData_2.plist"));
    EXPECT_EQ(PropertyList::readDictionary("GameData_2.plist"), dict);
    EXPECT_EQ(dataFiles(), std::vector<std::string>{"GameData_2.plist"});

    writeRaw("broken.plist", "<plist><dict><key>a</key></dict></plist>");
    EXPECT_TRUE(PropertyList::readDictionary("broken.plist").empty());
    auto lines = logLines("plist");
    ASSERT_EQ(lines.size(), 1u);
    // When the text comes from a file, the log line has to name that file.
    EXPECT_NE(lines[0].find("broken.plist"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace lumi
