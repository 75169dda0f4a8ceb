// Play-throughs of the nail road from the title screen: chooser, decoration, painting, capture
// and back, as a child plays them.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"
#include "Picture.hpp"
#include "TextCount.hpp"

namespace lumi::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kColour3{255, 30, 200};  // hand colour item 3
constexpr Rgb kColour4{96, 0, 255};    // foot colour item 4

// Each channel may be off by the tolerance and the pixel must be nearly opaque. With the default
// of 6, (250, 33, 196, 255) counts as kColour3, but the same pixel with alpha 249 does not.
bool isColour(const uint8_t* c, Rgb want, int tolerance = 6) {
    return std::abs(c[0] - want.r) <= tolerance && std::abs(c[1] - want.g) <= tolerance &&
           std::abs(c[2] - want.b) <= tolerance && c[3] >= 250;
}

// Some pixel within 2 of (x, y) has the colour, to within the brush dot's edge blending.
bool colourNear(const Picture& p, int x, int y, Rgb want) {
    // Scans a 5 x 5 square. Places outside the picture are skipped before at() is called, so a
    // point far beyond the border gives false instead of a stray read.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (p.contains(x + dx, y + dy) && isColour(p.at(x + dx, y + dy), want)) return true;
    return false;
}

// On screen the paint sits under the shape overlay, whose gloss lightens it: the hue survives,
// and neither the skin, the background nor the blank nail has it.
bool looksLikeColour3(const uint8_t* c) {
    // Works on the gaps between channels instead of their exact values: (255, 140, 225) passes
    // with gaps of 115 and 85, while white and greys fail because their gaps are 0.
    return c[0] > 180 && c[0] - c[1] > 40 && c[2] - c[1] > 25;
}

// Sum of the four channel gaps, alpha included, so it runs from 0 for equal pixels to 1020.
int difference(const uint8_t* a, const uint8_t* b) {
    int d = 0;
    for (int i = 0; i < 4; ++i)
        d += std::abs(a[i] - b[i]);
    return d;
}

// A file that cannot be opened gives an empty string, so two missing files would compare equal;
// callers that compare contents need one side known to be non-empty. It also serves for the bytes
// of the PNG files.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A property list without its layout: what lies between <plist ...> and </plist>, no whitespace.
std::string plistBody(const std::string& text) {
    // The search for '>' starts at "<plist" so that the end of an XML header before it is not
    // taken for the end of that tag. If a piece is missing, the whole text comes back behind a
    // message, which then shows up in the failed comparison.
    const size_t open = text.find("<plist");
    const size_t start = text.find('>', open == std::string::npos ? 0 : open);
    const size_t end = text.rfind("</plist>");
    if (open == std::string::npos || start == std::string::npos || end == std::string::npos)
        return "not a property list: " + text;
    std::string body;
    for (char c : text.substr(start + 1, end - start - 1))
        if (!std::isspace(static_cast<unsigned char>(c))) body += c;
    return body;
}

// Counts write events in the trace, which tells a file written once from one written twice with
// the same content; the file on disk could not show that.
size_t writes(const RunResult& r, const std::string& name) {
    size_t n = 0;
    for (const auto& f : r.events("file"))
        n += f["op"] == "write" && f["name"] == name;
    return n;
}

// The strokes of the scripts: side to side at y = 470, 482, ... 770 between x 270 and 490.
std::vector<std::pair<double, double>> strokePoints() {
    // Gives 26 rows of 7 points, 182 in all. The x values stop at 290 and 470, 20 short of the
    // stroke ends, so the samples lie on the body of a stroke and not on its rounded tip.
    std::vector<std::pair<double, double>> out;
    for (int y = 470; y <= 770; y += 12)
        for (int x = 290; x <= 470; x += 30)
            out.emplace_back(x, y);
    return out;
}

// The painting scene's nail images are centred on these places (hand, foot).
constexpr double kHandNailX = 378, kHandNailY = 594;
constexpr double kFootNailX = 379, kFootNailY = 597;

// Where pixel (u, v) of a nail picture of size w x h lands on screen for its decoration sprite
// (anchor in the middle, per-axis scale, clockwise rotation).
std::pair<double, double> onScreen(const json& sprite, double u, double v, int w, int h) {
    // The half pixel aims at the middle of the pixel: in a 253 x 639 picture, pixel (126, 319) has
    // offset (0, 0) and lands on the sprite's own position. The y axis points up, so a rotation of
    // 90 sends the offset (1, 0) to (0, -1), from right to down.
    const double x = (u + 0.5 - w / 2.0) * sprite["sx"].get<double>();
    const double y = (v + 0.5 - h / 2.0) * sprite["sy"].get<double>();
    const double a = sprite["rot"].get<double>() * std::numbers::pi / 180;
    return {sprite["x"].get<double>() + x * std::cos(a) + y * std::sin(a),
            sprite["y"].get<double>() - x * std::sin(a) + y * std::cos(a)};
}

// A count other than one is recorded as a failure, but the test goes on. With no match the empty
// object is returned, and reading a key such as "x" from it gives null, so the caller's comparison
// fails as well instead of crashing.
json oneWithImage(const json& dump, const std::string& image) {
    auto found = nodesWithImage(dump, image);
    EXPECT_EQ(found.size(), 1u) << image;
    return found.empty() ? json::object() : found[0];
}

class NailRoadTest : public GameScenarioTest {
  protected:
    // Expected sizes are read from the asset pack in use, so the comparisons follow its images.
    Picture asset(const std::string& name) { return readPng(fs::path(assetPack()) / name); }
};

// One play feeds the checks in order: scenes, slot file, cut pictures, globals, the decoration on
// screen and the reopened nail. A second play then starts on the data the first one left.
TEST_F(NailRoadTest, NailThreeWithTwoStickersIsSavedAloneShownInItsShapeAndReopenedAsLeft) {
    RunResult r = play("road_finger_stickers.script");
    auto scenes = r.events("scene");
    ASSERT_GE(scenes.size(), 7u);
    EXPECT_EQ(scenes[0]["name"], "SplashScreen");
    EXPECT_EQ(scenes[3]["name"], "Hand_Decoration");
    EXPECT_EQ(scenes[5]["name"], "Hand_Decoration");
    EXPECT_EQ(scenes[6]["name"], "Nail_Color");

    // The slot file: exactly the two stickers, with the five keys and the values they had.
    json painting = r.readJson("painting.json");
    std::vector<json> stickers;
    // Stickers are found by tag, counting up from 10001, so stickers[k] holds tag 10001 + k; the
    // comparison with the reopened scene relies on that order.
    for (int tag : {10001, 10002}) {
        auto found = nodesWithTag(painting, tag);
        ASSERT_EQ(found.size(), 1u) << tag;
        stickers.push_back(found[0]);
    }
    // An unturned sticker at scale 1 would look right on reopening even if rotation and scale had
    // been lost, so the script must really have changed both.
    ASSERT_GT(std::abs(stickers[1]["rot"].get<double>()), 5) << "the script turns sticker 2";
    ASSERT_GT(stickers[1]["sx"].get<double>(), 1.01) << "the script grows sticker 2";
    const std::string plist = readText(r.data() / "GameData_3.plist");
    EXPECT_EQ(numberedKeys(plist, "Item_"), 2) << plist;
    EXPECT_EQ(occurrences(plist, "<key>Item_1</key>"), 1);
    EXPECT_EQ(occurrences(plist, "<key>Item_2</key>"), 1);
    for (const char* key : {"KeyNameStirng", "KeyPosX", "KeyPosY", "KeyScale", "KeyRotation"})
        EXPECT_EQ(occurrences(plist, std::string("<key>") + key + "</key>"), 2) << key;
    EXPECT_EQ(occurrences(plist, "<string>Stiker_move_2.png</string>"), 1) << plist;

    // Both pictures have the nail image's size and the paint where the strokes went.
    Picture blank = asset("Nail_Whilte_Color_8.png");
    // Photo_3 has the stickers in it and PhotoMain_3 has the paint alone. The reopened scene shows
    // the second one with the stickers as separate nodes on top, so stickers baked into it would
    // appear twice.
    Picture photo = readPng(r.data() / "Photo_3.png");
    Picture plain = readPng(r.data() / "PhotoMain_3.png");
    ASSERT_GT(blank.width, 0);
    ASSERT_EQ(photo.width, blank.width);
    ASSERT_EQ(photo.height, blank.height);
    ASSERT_EQ(plain.width, blank.width);
    ASSERT_EQ(plain.height, blank.height);
    // Subtracting these edges turns a screen point into a picture pixel, with row 0 at the bottom.
    // For a 253 x 639 nail they are 251.5 and 274.5, so the stroke point (290, 470) becomes pixel
    // (38, 195).
    const double left = kHandNailX - blank.width / 2.0, bottom = kHandNailY - blank.height / 2.0;
    auto underSticker = [&](double x, double y) {
        for (const auto& s : stickers) {
            // At scale 1 this is 82.5, more than the 77.8 from the centre to a corner of a square
            // 110 wide, so the upright box still holds that square at any rotation.
            const double half = 0.75 * 110 * s["sx"].get<double>();  // covers any turn
            if (std::abs(x - s["x"].get<double>()) <= half &&
                std::abs(y - s["y"].get<double>()) <= half)
                return true;
        }
        return false;
    };
    // The plain picture must show paint at each stroke point, the other one only where no sticker
    // may hide it. The minimum of 20 free points keeps the second check from passing with nothing
    // sampled.
    int free = 0;
    for (auto [x, y] : strokePoints()) {
        const int px = int(x - left), py = int(y - bottom);
        EXPECT_TRUE(colourNear(plain, px, py, kColour3)) << "PhotoMain_3 at " << x << "," << y;
        if (underSticker(x, y)) continue;
        ++free;
        EXPECT_TRUE(colourNear(photo, px, py, kColour3)) << "Photo_3 at " << x << "," << y;
    }
    EXPECT_GE(free, 20);
    // Row 60 of a 639 high picture is at about y 334 on screen, well under the lowest stroke at
    // 470, so a picture filled with the colour fails here.
    EXPECT_FALSE(colourNear(plain, blank.width / 2, 60, kColour3)) << "below the strokes";
    for (const auto& s : stickers) {
        // The same pixel is read from both pictures at the sticker's position. A sticker missing
        // from Photo_3, or drawn into PhotoMain_3 too, would leave almost no difference.
        const int px = int(s["x"].get<double>() - left), py = int(s["y"].get<double>() - bottom);
        ASSERT_TRUE(photo.contains(px, py));
        EXPECT_GT(difference(photo.at(px, py), plain.at(px, py)), 60) << s["image"];
    }

    // Nothing of the other slots.
    for (int slot : {1, 2, 4, 5})
        for (const char* pattern : {"GameData_%d.plist", "Photo_%d.png", "PhotoMain_%d.png"}) {
            char name[32];
            std::snprintf(name, sizeof name, pattern, slot);
            EXPECT_FALSE(fs::exists(r.data() / name)) << name;
        }
    json globals = r.readJson("globals.json");
    // The flags are indexed by nail number, so entry 0 stands for no nail and the fourth value is
    // nail 3.
    EXPECT_EQ(globals["is_Visbal"], json({false, false, false, true, false, false}));
    EXPECT_EQ(globals["Which_Nail"], 3);

    // The decoration: the picture on nail 3, blank nails elsewhere, and on screen the paint
    // inside nail 3's shape only. The shape is the alpha of the nails overlay, which also masks.
    json decoration = r.readJson("decoration.json");
    json nail3 = oneWithImage(decoration, "Photo_3.png");
    ASSERT_FALSE(nail3.empty());
    EXPECT_EQ(nail3["x"], 473);
    EXPECT_EQ(nail3["y"], 934);
    EXPECT_EQ(nodesWithImage(decoration, "Nail_Whilte_Color_8.png").size(), 4u);
    Picture shot = readPng(r.dir / "decoration.png");
    Picture shape = asset("Hand_main_item_1_8.png");
    // At this size one dump unit is one pixel of the screenshot, so node positions index it
    // directly.
    ASSERT_EQ(shot.width, 768);
    ASSERT_EQ(shot.height, 1024);
    ASSERT_GT(shape.width, 0);
    EXPECT_TRUE(looksLikeColour3(shot.at(473, 934))) << "nail 3's centre";
    // Alpha of the shape around a screen point: the lowest and the highest within 2 pixels.
    auto shapeAlpha = [&](double x, double y) {
        // The shape picture is centred on (430, 744), which the subtraction undoes. Points beyond
        // its border count as alpha 0, that is, as outside the nail.
        int lo = 255, hi = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int sx = int(std::floor(x - 430 + shape.width / 2.0)) + dx;
                const int sy = int(std::floor(y - 744 + shape.height / 2.0)) + dy;
                const int a = shape.contains(sx, sy) ? shape.at(sx, sy)[3] : 0;
                lo = std::min(lo, a);
                hi = std::max(hi, a);
            }
        return std::make_pair(lo, hi);
    };
    int inside = 0, insideShown = 0, outside = 0, outsideShown = 0;
    // Looks at one pixel in nine of the saved picture and keeps those in the stroke colour, so
    // blank nail and stickers drop out. Each is carried to the screen through nail 3's position,
    // scale and rotation.
    for (int v = 0; v < photo.height; v += 3)
        for (int u = 0; u < photo.width; u += 3) {
            if (!isColour(photo.at(u, v), kColour3)) continue;
            auto [x, y] = onScreen(nail3, u, v, photo.width, photo.height);
            const int px = int(std::floor(x)), py = int(std::floor(y));
            if (!shot.contains(px, py)) continue;
            auto [lo, hi] = shapeAlpha(x, y);
            const bool shown = looksLikeColour3(shot.at(px, py));
            // Lowest alpha above 200 means the whole 5 x 5 neighbourhood is solid nail, and
            // highest alpha 0 means none of it is. Pixels on the soft edge fit neither case and
            // are not counted, as the blend there could go either way.
            if (lo > 200) {
                ++inside;
                insideShown += shown;
            } else if (hi == 0) {
                ++outside;
                outsideShown += shown;
                if (shown) ADD_FAILURE() << "paint outside the nail at " << px << "," << py;
            }
        }
    EXPECT_GE(inside, 100);
    // Whole-number arithmetic: with 107 pixels inside, at least 101 must show the paint.
    EXPECT_GE(insideShown, inside * 95 / 100) << insideShown << " of " << inside;
    // If no paint reached past the shape, the zero below would hold even without a mask.
    EXPECT_GE(outside, 5) << "the strokes reach past the nail's shape";
    EXPECT_EQ(outsideShown, 0);

    // Nail 3 again: its painted picture and its stickers as they were left.
    json reopened = r.readJson("reopened.json");
    EXPECT_EQ(nodesWithImage(reopened, "PhotoMain_3.png").size(), 1u);
    EXPECT_TRUE(nodesWithImage(reopened, "Nail_Whilte_Color_8.png").empty());
    for (size_t k = 0; k < stickers.size(); ++k) {
        auto found = nodesWithTag(reopened, 10001 + int(k));
        ASSERT_EQ(found.size(), 1u) << 10001 + k;
        // Numbers may differ by 0.001 after the round trip; the image name below must match
        // exactly.
        for (const char* field : {"x", "y", "sx", "sy", "rot"})
            EXPECT_NEAR(found[0][field].get<double>(), stickers[k][field].get<double>(), 1e-3)
                << "sticker " << k + 1 << " " << field;
        EXPECT_EQ(found[0]["image"], stickers[k]["image"]);
    }
    EXPECT_TRUE(nodesWithTag(reopened, 10003).empty());

    // A restart on the same data: the launch clears the slots and nail 3 opens blank, although
    // the old pictures are still on disk.
    RunResult again = play("road_restart.script", {"--data", r.data().string()});
    EXPECT_FALSE(fs::exists(r.data() / "GameData_3.plist"));
    EXPECT_EQ(nodesWithImage(again.readJson("decoration.json"), "Nail_Whilte_Color_8.png").size(),
              5u);
    json blankAgain = again.readJson("painting.json");
    EXPECT_EQ(nodesWithImage(blankAgain, "Nail_Whilte_Color_8.png").size(), 1u);
    EXPECT_TRUE(nodesWithImage(blankAgain, "PhotoMain_3.png").empty());
    EXPECT_TRUE(nodesWithTag(blankAgain, 10001).empty());
    EXPECT_EQ(again.readJson("globals.json")["is_Visbal"],
              json({false, false, false, false, false, false}));
}

// The hand button saves one design to the five slots at once. Each slot must get the same pictures
// byte for byte, its pack's slot file content, a single write and the chosen texture.
TEST_F(NailRoadTest, HandButtonWithoutStickersGivesEveryNailTheSameDesignAndTexture) {
    RunResult r = play("road_hand_button.script");
    const std::string firstPicture = readText(r.data() / "Photo_3.png");
    // The bytes of Photo_3.png are the reference for the ten comparisons in the loop; an empty
    // reference would match files that do not exist. The pixel check after it, near the middle of
    // the nail, makes sure that the reference is painted and not ten copies of a blank.
    ASSERT_FALSE(firstPicture.empty());
    ASSERT_TRUE(colourNear(readPng(r.data() / "Photo_3.png"), 126, 320, kColour3));
    json decoration = r.readJson("decoration.json");
    for (int slot = 1; slot <= 5; ++slot) {
        const std::string n = std::to_string(slot);
        const std::string seed = readText(fs::path(assetPack()) / ("GameData_" + n + ".plist"));
        // Compared by content, so a different header or indentation in the written file does not
        // matter.
        EXPECT_EQ(plistBody(readText(r.data() / ("GameData_" + n + ".plist"))), plistBody(seed))
            << "slot " << slot;
        EXPECT_EQ(readText(r.data() / ("Photo_" + n + ".png")), firstPicture) << "slot " << slot;
        EXPECT_EQ(readText(r.data() / ("PhotoMain_" + n + ".png")), firstPicture)
            << "slot " << slot << ": no stickers, so both pictures are the same";
        EXPECT_EQ(writes(r, "Photo_" + n + ".png"), 1u) << slot;
        EXPECT_EQ(nodesWithImage(decoration, "Photo_" + n + ".png").size(), 1u) << slot;
    }
    EXPECT_TRUE(nodesWithImage(decoration, "Nail_Whilte_Color_8.png").empty());
    EXPECT_EQ(nodesWithImage(decoration, "Nail_Texture_8_2.png").size(), 5u);
    json globals = r.readJson("globals.json");
    EXPECT_EQ(globals["is_Visbal"], json({false, true, true, true, true, true}));
    EXPECT_EQ(globals["Nail_texture"], json({0, 2, 2, 2, 2, 2}));
}

// Nail 2 is painted with texture 3 and later nail 4 with texture 5. Nail_texture keeps a number
// for each nail, but the decoration draws the latest one on all five.
TEST_F(NailRoadTest, EveryNailShowsTheTextureOfTheNailPaintedLast) {
    RunResult r = play("road_textures.script");
    json afterTwo = r.readJson("after_nail2.json");
    EXPECT_EQ(nodesWithImage(afterTwo, "Nail_Texture_8_3.png").size(), 5u);
    EXPECT_EQ(oneWithImage(afterTwo, "Photo_2.png")["x"], 554);
    EXPECT_EQ(r.readJson("globals2.json")["Nail_texture"], json({0, 0, 3, 0, 0, 0}));

    // Texture 3 must be gone from the screen although nail 2's entry still holds 3. The x
    // positions show that each picture stays on its own nail: 554 for nail 2 and 383 for nail 4.
    json afterFour = r.readJson("after_nail4.json");
    EXPECT_EQ(nodesWithImage(afterFour, "Nail_Texture_8_5.png").size(), 5u);
    EXPECT_TRUE(nodesWithImage(afterFour, "Nail_Texture_8_3.png").empty());
    EXPECT_EQ(oneWithImage(afterFour, "Photo_2.png")["x"], 554);
    EXPECT_EQ(oneWithImage(afterFour, "Photo_4.png")["x"], 383);
    json globals = r.readJson("globals4.json");
    EXPECT_EQ(globals["Nail_texture"], json({0, 0, 3, 0, 5, 0}));
    EXPECT_EQ(globals["is_Visbal"], json({false, false, true, false, true, false}));
}

// Paints number 2 on the hand and on the foot in different colours, so a slot, flag or file name
// shared by the two sides would show up as the wrong colour or a lost picture.
TEST_F(NailRoadTest, HandAndFootSlotsOfTheSameNumberStayApart) {
    RunResult r = play("road_hand_and_foot.script");
    auto scenes = r.events("scene");
    std::vector<std::string> names;
    for (const auto& s : scenes)
        names.push_back(s["name"]);
    EXPECT_NE(std::find(names.begin(), names.end(), "LegNail_Color"), names.end());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Hand_Decoration");

    // The hand save sets its own flag and leaves the foot's alone; after the foot save both are
    // set, so the later save must not clear the earlier one.
    json handSaved = r.readJson("hand_saved.json");
    EXPECT_EQ(handSaved["is_Visbal"], json({false, false, true, false, false, false}));
    EXPECT_EQ(handSaved["Leg_is_Visbal"], json({false, false, false, false, false, false}));
    json footSaved = r.readJson("foot_saved.json");
    EXPECT_EQ(footSaved["is_Visbal"], json({false, false, true, false, false, false}));
    EXPECT_EQ(footSaved["Leg_is_Visbal"], json({false, false, true, false, false, false}));
    EXPECT_EQ(footSaved["Which_Nail"], 2);
    EXPECT_EQ(footSaved["Leg_Which_Nail"], 2);

    // Each side's pictures hold its own colour only, and each was written once.
    struct Side {
        // Holds what differs between the sides, so one loop body checks both with the own and
        // other colours swapped.
        const char* photo;
        const char* photoMain;
        const char* slotFile;
        const char* blankNail;
        double nailX, nailY;
        Rgb own, other;
    };
    for (const Side& side :
         {Side{"Photo_2.png", "PhotoMain_2.png", "GameData_2.plist", "Nail_Whilte_Color_8.png",
               kHandNailX, kHandNailY, kColour3, kColour4},
          Side{"LegPhoto_2.png", "LegPhotoMain_2.png", "LegGameData_2.plist", "Leg_White_Part.png",
               kFootNailX, kFootNailY, kColour4, kColour3}}) {
        EXPECT_TRUE(fs::exists(r.data() / side.slotFile)) << side.slotFile;
        Picture blank = asset(side.blankNail);
        ASSERT_GT(blank.width, 0) << side.blankNail;
        const double left = side.nailX - blank.width / 2.0;
        const double bottom = side.nailY - blank.height / 2.0;
        for (const char* name : {side.photo, side.photoMain}) {
            Picture p = readPng(r.data() / name);
            ASSERT_EQ(p.width, blank.width) << name;
            ASSERT_EQ(p.height, blank.height) << name;
            int own = 0, other = 0;
            for (auto [x, y] : strokePoints()) {
                // Counts matches: all 182 points must have the side's own colour and none the
                // other's, in both pictures, as no sticker hides paint here.
                own += colourNear(p, int(x - left), int(y - bottom), side.own);
                other += colourNear(p, int(x - left), int(y - bottom), side.other);
            }
            EXPECT_EQ(own, int(strokePoints().size())) << name;
            EXPECT_EQ(other, 0) << name;
            EXPECT_EQ(writes(r, name), 1u) << name;
        }
    }
    for (int slot : {1, 3, 4, 5}) {
        const std::string n = std::to_string(slot);
        for (const std::string& name : {"GameData_" + n + ".plist", "LegGameData_" + n + ".plist",
                                        "Photo_" + n + ".png", "LegPhoto_" + n + ".png"})
            EXPECT_FALSE(fs::exists(r.data() / name)) << name;
    }

    json foot = r.readJson("foot.json");
    // Each decoration must show its own side's picture on nail 2, with four blank nails beside it,
    // and must not show the other side's.
    EXPECT_EQ(oneWithImage(foot, "LegPhoto_2.png")["x"], 419);
    EXPECT_EQ(nodesWithImage(foot, "Leg_White_Part.png").size(), 4u);
    EXPECT_TRUE(nodesWithImage(foot, "Photo_2.png").empty());
    json hand = r.readJson("hand.json");
    EXPECT_EQ(oneWithImage(hand, "Photo_2.png")["x"], 554);
    EXPECT_EQ(nodesWithImage(hand, "Nail_Whilte_Color_8.png").size(), 4u);
    EXPECT_TRUE(nodesWithImage(hand, "LegPhoto_2.png").empty());
}

}  // namespace
}  // namespace lumi::test
