// The generated pack against the names the game loads: every manifest name and every asset name
// in the game's sources has a file, pictures have the sizes the layouts rely on.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "unit/assets/Pack.hpp"

namespace fs = std::filesystem;

namespace {

// Read once while the program's globals are set up, before the tests run, so LUMI_ASSETS has to be
// in the environment when the process starts.
const fs::path kAssetDir = lumi::test::packDir();
const fs::path kManifest = lumi::test::packManifest();
const fs::path kSourceDir = LUMI_SOURCE_DIR;

// Files the game itself writes into the writable directory; they are not assets.
const std::set<std::string> kWrittenAtRunTime = {"Photo_%d.png",
                                                 "PhotoMain_%d.png",
                                                 "LegPhoto_%d.png",
                                                 "LegPhotoMain_%d.png",
                                                 "normal_Photo_1.png",
                                                 "normal_Photo_2.png",
                                                 "Legnormal_Photo_1.png",
                                                 "Legnormal_Photo_2.png",
                                                 "StikerToSave_1.png",
                                                 "StikerToSave_2.png",
                                                 "hand_1.png",
                                                 "Leghand_1.png",
                                                 "Saved_Image.png",
                                                 "album/Photo_%d.png"};

// Holds one manifest entry: an inclusive first and last value for each "%d" field, in field order,
// plus the raw JSON, which is consulted later for sizes and family.
struct Pattern {
    std::vector<std::pair<int, int>> ranges;
    nlohmann::json entry;
};

// Fills the "%d" fields from left to right, so "a_%d_%d.png" with {1, 2} gives "a_1_2.png".
// Surplus values are ignored, and a field with no value left stays in the name as the text "%d".
// Only the bare "%d" counts as a field; a form such as "%02d" is copied as it stands.
std::string format(const std::string& pattern, const std::vector<int>& values) {
    std::string out;
    size_t field = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%d") == 0 && field < values.size()) {
            out += std::to_string(values[field++]);
            // Steps over the 'd'; the loop's own increment steps over the '%'.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Calls fn(name, values) for every value combination of the ranges.
template <class Fn>
void expand(const std::string& pattern, const std::vector<std::pair<int, int>>& ranges, Fn fn) {
    // Works like an odometer that starts with every field at its first value, the last field
    // turning fastest. Ranges {1,2} and {0,1} give (1,0), (1,1), (2,0), (2,1).
    std::vector<int> v;
    for (const auto& r : ranges)
        v.push_back(r.first);
    while (true) {
        // The call comes before the advance, so a pattern without ranges still gets one call, with
        // its own name and no values.
        fn(format(pattern, v), v);
        size_t k = ranges.size();
        while (k > 0) {
            --k;
            if (++v[k] <= ranges[k].second) break;
            // A field past its last value returns to its first and carries into the field on its
            // left; a carry out of field 0 means every combination has been visited.
            v[k] = ranges[k].first;
            if (k == 0) return;
        }
        // Without ranges the carry loop never runs, so this is the only way out of the endless
        // loop.
        if (ranges.empty()) return;
    }
}

// Reads the size from the first 24 bytes without decoding the picture: 8 bytes of signature, 4 of
// chunk length, the type "IHDR", then width and height. On false, w and h are left as they were.
bool pngSize(const fs::path& path, int& w, int& h) {
    std::ifstream f(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!f.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, head.begin()) || std::string(&head[12], &head[16]) != "IHDR")
        return false;
    auto be = [&](int at) {
        // PNG stores numbers with the high byte first, so 00 00 03 00 is 768. Each byte is widened
        // to unsigned before the shift, because a high byte of 0x80 or more would not fit a signed
        // int when shifted by 24.
        return int(uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 |
                   uint32_t(head[at + 2]) << 8 | uint32_t(head[at + 3]));
    };
    w = be(16);
    h = be(20);
    return true;
}

// A file that cannot be opened gives an empty string, not an error, so callers notice it only when
// their search of the text fails.
std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class AssetPack : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fatal failure leaves SetUp at once, and the framework then skips the test body, so
        // the tests can count on a filled patterns_.
        if (kAssetDir.empty() || !fs::is_directory(kAssetDir) || kManifest.empty())
            GTEST_FAIL() << "no generated asset pack at '" << kAssetDir.string() << "'";
        // The last two arguments make a syntax error throw and let the manifest contain comments.
        const auto manifest = nlohmann::json::parse(readAll(kManifest), nullptr, true, true);
        for (const auto& e : manifest.at("entries")) {
            Pattern p;
            p.entry = e;
            if (e.contains("ranges"))
                for (const auto& r : e["ranges"])
                    p.ranges.emplace_back(r.at(0), r.at(1));
            // Keyed by the unexpanded name, so a later entry with the same name replaces the
            // earlier one.
            patterns_[e.at("name").get<std::string>()] = p;
        }
    }

    // The expected picture size of a name, when the manifest gives one.
    static bool manifestSize(const Pattern& p, const std::vector<int>& v, int& w, int& h) {
        const auto& e = p.entry;
        // A size by the first field, where one is named, before the family's one size.
        if (e.contains("sizes") && !v.empty() && e["sizes"].contains(std::to_string(v[0]))) {
            w = e["sizes"][std::to_string(v[0])][0];
            h = e["sizes"][std::to_string(v[0])][1];
            return true;
        }
        if (e.contains("size")) {
            w = e["size"][0];
            h = e["size"][1];
            return true;
        }
        // With no size given, the caller checks only that the file exists and is not empty.
        return false;
    }

    std::map<std::string, Pattern> patterns_;
};

TEST_F(AssetPack, EveryManifestNameHasAFileOfItsSize) {
    size_t files = 0;
    for (const auto& [pattern, entry] : patterns_) {
        const Pattern& p = entry;
        expand(pattern, p.ranges, [&](const std::string& name, const std::vector<int>& v) {
            ++files;
            const fs::path path = kAssetDir / name;
            // Inside the lambda a failed ASSERT returns from this one call only: the remaining
            // checks of this name are skipped, and the expansion goes on to the next name.
            ASSERT_TRUE(fs::exists(path)) << name;
            EXPECT_GT(fs::file_size(path), 0u) << name;
            int w = 0, h = 0, ew = 0, eh = 0;
            if (path.extension() == ".png" && manifestSize(p, v, ew, eh)) {
                ASSERT_TRUE(pngSize(path, w, h)) << name << " is not a PNG";
                EXPECT_EQ(w, ew) << name;
                EXPECT_EQ(h, eh) << name;
            }
        });
    }
    // Keeps a manifest without entries from passing unnoticed.
    EXPECT_GT(files, 0u);
}

TEST_F(AssetPack, EveryNameInTheGameSourcesHasAFile) {
    // Group 1 is the text between the quotes. Backslashes and line breaks are excluded, so a
    // literal containing an escape is not collected.
    const std::regex literal(R"re("([^"\\\n]*\.(png|mp3|wav|plist))")re");
    const char* folders[] = {"app", "shell",  "bridge", "hair",
                             "spa", "makeup", "nails",  "decoration"};
    std::set<std::string> names;
    for (const char* folder : folders) {
        const fs::path dir = kSourceDir / "src" / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& f : fs::recursive_directory_iterator(dir)) {
            if (!f.is_regular_file()) continue;
            const std::string text = readAll(f.path());
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
                names.insert((*it)[1]);
        }
    }
    // The manifest is the inventory of the names the game's design gives, so it is scanned too.
    for (const auto& [pattern, p] : patterns_)
        names.insert(pattern);
    for (const std::string& name : names) {
        if (kWrittenAtRunTime.count(name)) continue;
        if (name.find('%') == std::string::npos) {
            EXPECT_TRUE(fs::exists(kAssetDir / name)) << "no file for " << name;
            continue;
        }
        const auto it = patterns_.find(name);
        if (it == patterns_.end()) {
            // A source pattern with more fields than the manifest's ("Hand_main_item_%d_%d.png"
            // against "Hand_main_item_1_%d.png" ...) is covered by the entries it generalises.
            std::string re;
            // Turns the source pattern into a regex in which each "%d" accepts digits or a literal
            // "%d". That lets "Hand_main_item_%d_%d.png" match the manifest's
            // "Hand_main_item_1_%d.png".
            for (size_t i = 0; i < name.size(); ++i) {
                if (name.compare(i, 2, "%d") == 0) {
                    re += R"((?:\d+|%d))";
                    ++i;
                } else {
                    // Other characters must match literally; an unescaped dot would accept any
                    // character.
                    if (std::strchr(".^$|()[]{}*+?\\", name[i])) re += '\\';
                    re += name[i];
                }
            }
            const std::regex general(re);
            bool covered = false;
            // One matching entry is enough here, since manifest patterns are also in names and
            // have their own files checked when their turn comes.
            for (const auto& entry : patterns_)
                covered |= std::regex_match(entry.first, general);
            EXPECT_TRUE(covered) << "pattern " << name << " has no entry in the manifest";
            continue;
        }
        expand(name, it->second.ranges, [&](const std::string& file, const std::vector<int>&) {
            EXPECT_TRUE(fs::exists(kAssetDir / file)) << "no file for " << file;
        });
    }
}

TEST_F(AssetPack, PicturesHaveTheSizesTheLayoutsRelyOn) {
    struct Size {
        std::string name;
        int w, h;
    };
    std::vector<Size> sizes = {
        {"mainscreen_bg.png", 768, 1024}, {"Level_bg.png", 768, 1024},
        {"hair view bg.png", 768, 1024},  {"Hair_Spa_bg.png", 768, 1024},
        {"Dressup_Bg.png", 768, 1024},    {"nail_Bg.png", 768, 1024},
        {"Leg_White_Part.png", 275, 441}, {"Leg_Nail_Texture.png", 275, 441},
        {"Clock.png", 224, 234},  // dial centre (112, 117) is the picture's centre
    };
    // Indexed by shape number, which starts at 1, so element 0 is only a filler.
    const int nailHeights[9] = {0, 407, 499, 565, 473, 551, 545, 599, 639};
    for (int s = 1; s <= 8; ++s) {
        sizes.push_back({"Nail_Whilte_Color_" + std::to_string(s) + ".png", 253, nailHeights[s]});
        sizes.push_back(
            {"Nail_Transfart_Color_" + std::to_string(s) + ".png", 253, nailHeights[s]});
        for (int t = 0; t <= 10; ++t)
            sizes.push_back({"Nail_Texture_" + std::to_string(s) + "_" + std::to_string(t) + ".png",
                             253, nailHeights[s]});
    }
    for (int t = 0; t <= 10; ++t)
        sizes.push_back({"Leg_Nail_Texture_" + std::to_string(t) + ".png", 275, 441});
    for (const auto& s : sizes) {
        int w = 0, h = 0;
        // In the test body itself, a missing or unreadable picture ends the whole test, while a
        // wrong size is reported and the loop continues.
        ASSERT_TRUE(pngSize(kAssetDir / s.name, w, h)) << s.name;
        EXPECT_EQ(w, s.w) << s.name;
        EXPECT_EQ(h, s.h) << s.name;
    }
}

TEST_F(AssetPack, SeedSlotsAreEmptyDictionariesAndParticlesUseTexturesOfThePack) {
    for (const char* seed : {"GameData_%d.plist", "LegGameData_%d.plist"})
        for (int n = 1; n <= 5; ++n) {
            // A missing seed file reads as empty text and so fails the search below.
            const std::string text = readAll(kAssetDir / format(seed, {n}));
            EXPECT_NE(text.find("<plist version=\"1.0\"><dict/></plist>"), std::string::npos)
                << format(seed, {n});
        }
    // The whitespace allowed between key and value covers line breaks and indentation in the
    // plist.
    const std::regex texture("<key>textureFileName</key>\\s*<string>([^<]+)</string>");
    int particles = 0;
    for (const auto& [pattern, p] : patterns_) {
        if (p.entry.value("family", "") != "particle") continue;
        ++particles;
        // The name is used unexpanded, so a particle entry must name a single file without "%d".
        const std::string text = readAll(kAssetDir / pattern);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, texture)) << pattern;
        EXPECT_TRUE(fs::exists(kAssetDir / m[1].str())) << pattern << " uses " << m[1];
        EXPECT_NE(text.find("<key>duration</key>"), std::string::npos) << pattern;
    }
    // An exact count, so adding or removing a particle entry in the manifest means changing this
    // number too. It also fails if the family label changes and the loop skips every entry.
    EXPECT_EQ(particles, 7);
}

}  // namespace
