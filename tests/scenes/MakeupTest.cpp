#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"
#include "Picture.hpp"

namespace lumi::test {
namespace {

using MakeupTest = GameScenarioTest;
using nlohmann::json;
namespace fs = std::filesystem;

// The character's hue layers (the colour slider's rainbow is drawn with hue sprites too).
std::vector<json> hueLayers(const json& dump) {
    std::vector<json> layers;
    for (json& n : nodesOfClass(dump, "SpriteWithHue"))
        if (n["image"].get<std::string>().rfind("Color_Changes_", 0) != 0)
            layers.push_back(std::move(n));
    return layers;
}

std::vector<json> scrollViews(const json& dump) {
    return nodesOfClass(dump, "ScrollView");
}

// Where each category's list stands: raw (10, 60) is the one shown.
int shownList(const json& dump) {
    auto lists = scrollViews(dump);
    for (size_t k = 0; k < lists.size(); ++k)
        if (lists[k]["x"] == 10 && lists[k]["y"] == 60) return int(k);
    return -1;
}

// Effects of `file` played while the scene that started at `from` ran (until `to`).
std::vector<double> effectTimes(const RunResult& r, const std::string& file, double from,
                                double to) {
    std::vector<double> times;
    for (const auto& e : r.events("effect")) {
        double t = e["t"].get<double>();
        if (e["file"] == file && t >= from && t < to) times.push_back(t);
    }
    return times;
}

// Start and end of the n-th (0-based) visit of a scene class.
std::pair<double, double> visit(const RunResult& r, const std::string& scene, int n) {
    auto scenes = r.events("scene");
    int seen = 0;
    for (size_t k = 0; k < scenes.size(); ++k) {
        if (scenes[k]["name"] != scene || seen++ != n) continue;
        double end = k + 1 < scenes.size() ? scenes[k + 1]["t"].get<double>() : 1e9;
        return {scenes[k]["t"].get<double>(), end};
    }
    ADD_FAILURE() << "no visit " << n << " of " << scene;
    return {0, 0};
}

// The x of the layer holding the six pages.
double pageContainerX(const json& dump) {
    std::vector<json> found;
    collectNodes(
        dump,
        [](const json& n) {
            return n.value("class", "") == "Layer" && n.contains("children") &&
                   n["children"].size() == 6;
        },
        found);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? 1e9 : found[0]["x"].get<double>();
}

// The chooser button (tag 102) has slid out to the right of the toggle button.
void expectPanelOpen(const json& dump) {
    auto chooser = nodesWithTag(dump, 102);
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_EQ(chooser[0]["visible"], true);
    EXPECT_GT(chooser[0]["x"].get<double>(), 384);
}

// Voice lines of praise start at least 5 s apart.
void expectPraiseCoolDown(const RunResult& r, double from, double to,
                          std::initializer_list<const char*> voices, size_t atLeast) {
    std::vector<double> times;
    for (const char* voice : voices)
        for (double t : effectTimes(r, voice, from, to))
            times.push_back(t);
    std::sort(times.begin(), times.end());
    EXPECT_GE(times.size(), atLeast);
    for (size_t k = 1; k < times.size(); ++k)
        EXPECT_GE(times[k] - times[k - 1], 5.0 - 1e-6) << "voice line at " << times[k];
}

int channelDistance(const Picture& a, const Picture& b, int x, int y) {
    int d = 0;
    for (int c = 0; c < 3; ++c)
        d += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
    return d;
}

TEST_F(MakeupTest, MakeupFromTheTitleEveryCategoryOnceThenTheSameHairInTheDressUp) {
    RunResult r = play("makeup_play.script");
    auto scenes = r.events("scene");
    ASSERT_GE(scenes.size(), 6u);
    EXPECT_EQ(scenes[3]["name"], "Makup_up");
    EXPECT_EQ(scenes[3]["fade"], 1.0);
    EXPECT_EQ(scenes[5]["name"], "Dress_up");

    // A fresh start: the starting item of every category, in the order of drawing, in its own
    // colours.
    json fresh = r.readJson("fresh.json");
    struct Layer {
        const char* image;
        double x, y;
    };
    const Layer expected[] = {
        {"makeup_use_item_2_1.png", 340, 583},  {"makeup_use_item_3_0.png", 342, 492},
        {"makeup_use_item_4_0.png", 346, 589},  {"makeup_use_item_5_1.png", 346, 426},
        {"makeup_use_item_11_1.png", 342, 586}, {"makeup_use_item_6_0.png", 342, 595},
        {"makeup_use_item_7_0.png", 338, 113},  {"makeup_use_item_9_1.png", 347, 651},
        {"makeup_use_item_1_1.png", 310, 370},  {"makeup_use_item_10_0.png", 371, 850},
        {"makeup_use_item_8_0.png", 347, 381},
    };
    auto layers = hueLayers(fresh);
    ASSERT_EQ(layers.size(), std::size(expected));
    for (size_t k = 0; k < layers.size(); ++k) {
        EXPECT_EQ(layers[k]["image"], expected[k].image);
        EXPECT_EQ(layers[k]["x"], expected[k].x) << expected[k].image;
        EXPECT_EQ(layers[k]["y"], expected[k].y) << expected[k].image;
    }
    EXPECT_EQ(nodesOfClass(fresh, "SettingPanel").at(0)["z"], 100);
    json start = r.readJson("fresh_globals.json");
    EXPECT_EQ(start["MakeUpItemColor"], json(std::vector<double>(15, 0.0)));
    EXPECT_EQ(start["DressUpItemColor"], json(std::vector<double>(15, 0.0)));
    EXPECT_EQ(shownList(fresh), 0);

    // A drag of 12 units picks nothing; a tap picks and resets the colour; the same entry
    // again does nothing (one sparkle for the two taps).
    EXPECT_EQ(r.readJson("dragged.json")["Hair_Count"], 1);
    json picked = r.readJson("picked.json");
    EXPECT_EQ(picked["Hair_Count"], 4);
    EXPECT_EQ(picked["MakeUpItemColor"][1], 1.0);
    EXPECT_EQ(picked["DressUpItemColor"][4], 1.0);
    auto [makeupStart, makeupEnd] = visit(r, "Makup_up", 0);
    auto sparkles = effectTimes(r, "particle_sparkle.mp3", makeupStart, makeupEnd);
    EXPECT_EQ(sparkles.size(), 12u) << "eleven categories and one more pick";
    expectPraiseCoolDown(r, makeupStart, makeupEnd,
                         {"i look so doffrents.mp3", "its amazing.mp3", "its beautiful.mp3",
                          "its much better now.mp3", "wow.mp3", "i loved it.mp3"},
                         1);

    // The slider turns the hair and carries the colour over to the dress-up's hair.
    json coloured = r.readJson("coloured.json");
    EXPECT_NEAR(coloured["MakeUpItemColor"][1].get<double>(), 0.25, 1e-3);
    EXPECT_EQ(coloured["DressUpItemColor"][4], coloured["MakeUpItemColor"][1]);

    // A button of another page under the finger does nothing. The arrows keep the page within
    // 0..5 and ignore a press while the pages slide.
    EXPECT_EQ(shownList(r.readJson("other_page.json")), 0);
    EXPECT_EQ(pageContainerX(r.readJson("other_page.json")), 0);
    EXPECT_EQ(pageContainerX(r.readJson("eye_liner.json")), -5 * 768);

    // The eye liner hides the colour panel; the eyebrows bring it back.
    json eyeLiner = r.readJson("eye_liner.json");
    EXPECT_EQ(shownList(eyeLiner), 10);
    EXPECT_EQ(onlyNodeWithImage(eyeLiner, "Color_Changes_Panle_img_bg.png")["sx"], 0.0);
    EXPECT_EQ(r.readJson("eye_liner_globals.json")["MakeUpItemColor"][11], 0.0)
        << "the hidden slider takes no touch";
    json eyebrows = r.readJson("eyebrows.json");
    EXPECT_EQ(shownList(eyebrows), 8);
    EXPECT_EQ(onlyNodeWithImage(eyebrows, "Color_Changes_Panle_img_bg.png")["sx"], 1.0);

    // The settings panel opens once, on the pick that uses the last category; makeup picks
    // themselves play no tap sound.
    auto taps = effectTimes(r, "tap button.mp3", makeupStart, makeupEnd);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], sparkles.at(10));
    expectPanelOpen(r.readJson("done.json"));
    json done = r.readJson("done_globals.json");
    for (const char* counter :
         {"Eyeball_count", "Blush_count", "Eyeshdow_count", "Lip_Count", "EyeLash_Count",
          "Necklace_Count", "Earing_count", "eyebrow_Count", "head_count", "eye_line_Count"})
        EXPECT_EQ(done[counter], 9) << counter;
    for (int slot = 2; slot <= 11; ++slot)
        EXPECT_EQ(done["MakeUpItemColor"][slot], 1.0) << slot;
    EXPECT_EQ(done["DressUpItemColor"][5], 1.0) << "the head accessory's mirror";

    // The dress-up wears the makeup's choices; its hair shows the makeup's hair colour until
    // a new hair item brings the picture's own colours back.
    json dress = r.readJson("dress.json");
    EXPECT_EQ(onlyNodeWithImage(dress, "P2_char_item_4_4.png")["visible"], true);
    EXPECT_EQ(onlyNodeWithImage(dress, "P2_char_item_12_9.png")["visible"], true) << "the lips";
    EXPECT_EQ(nodesOfClass(dress, "SettingPanel").at(0)["z"], 1001);
    Picture turned = readPng(r.dir / "dress_hair_from_makeup.png");
    Picture own = readPng(r.dir / "dress_hair_own.png");
    ASSERT_TRUE(turned.contains(300, 830) && own.contains(300, 830));
    EXPECT_GT(channelDistance(turned, own, 300, 830), 60) << "the hair's colour is turned";
    EXPECT_GT(own.at(300, 830)[0], own.at(300, 830)[1]) << "brown in its own colours";
    EXPECT_GT(turned.at(300, 830)[1], turned.at(300, 830)[0]) << "green a quarter turn on";
    json reset = r.readJson("dress_hair.json");
    EXPECT_EQ(reset["MakeUpItemColor"][1], 1.0);
    EXPECT_EQ(reset["DressUpItemColor"][4], 1.0);
}

TEST_F(MakeupTest, DressUpModeInputLockCompletionAndWhatIsKeptBetweenVisits) {
    RunResult r = play("dressup_play.script");
    auto [start, end] = visit(r, "Dress_up", 0);

    // First visit: dress mode, dress 1 on, the categories that start at 0 show picture 0.
    json first = r.readJson("first.json");
    auto layers = hueLayers(first);
    ASSERT_EQ(layers.size(), 17u);
    const char* order[] = {"9_1", "10_0", "11_0", "12_1", "13_1", "14_0", "16_1", "8_0", "1_1",
                           "3_1", "2_1",  "15_0", "7_0",  "4_1",  "17_0", "5_0",  "6_0"};
    for (size_t k = 0; k < layers.size(); ++k)
        EXPECT_EQ(layers[k]["image"], std::string("P2_char_item_") + order[k] + ".png");
    EXPECT_EQ(onlyNodeWithImage(first, "P2_char_item_1_1.png")["visible"], true);
    EXPECT_EQ(onlyNodeWithImage(first, "P2_char_item_2_1.png")["visible"], false);
    EXPECT_EQ(onlyNodeWithImage(first, "P2_char_item_3_1.png")["visible"], false);
    EXPECT_EQ(onlyNodeWithImage(first, "P2_char_item_1_1.png")["z"], 3);
    EXPECT_EQ(onlyNodeWithImage(first, "P2_char_item_9_1.png")["z"], 2);
    EXPECT_EQ(shownList(first), 0);
    EXPECT_EQ(r.readJson("first_globals.json")["Dress_Bool"], true);

    // A tap on shoes within 0.75 s of the switch to hair is ignored.
    json locked = r.readJson("locked.json");
    EXPECT_EQ(shownList(locked), 3);
    EXPECT_EQ(onlyNodeWithImage(locked, "P2_char_item_1_1.png")["visible"], true)
        << "hair keeps the dress";

    // A new hair resets both hair colour slots; the slider then sets both.
    json hairItem = r.readJson("hair_item.json");
    EXPECT_EQ(hairItem["Hair_Count"], 4);
    EXPECT_EQ(hairItem["MakeUpItemColor"][1], 1.0);
    EXPECT_EQ(hairItem["DressUpItemColor"][4], 1.0);
    json hairColour = r.readJson("hair_colour.json");
    EXPECT_NEAR(hairColour["DressUpItemColor"][4].get<double>(), 0.25, 1e-3);
    EXPECT_EQ(hairColour["MakeUpItemColor"][1], hairColour["DressUpItemColor"][4]);

    // Shoes leave the dress on; the top takes it off before anything is chosen.
    json shoes = r.readJson("shoes.json");
    EXPECT_EQ(shownList(shoes), 7);
    EXPECT_EQ(onlyNodeWithImage(shoes, "P2_char_item_1_1.png")["visible"], true);
    json top = r.readJson("top.json");
    EXPECT_EQ(shownList(top), 1);
    EXPECT_EQ(onlyNodeWithImage(top, "P2_char_item_1_1.png")["visible"], false);
    EXPECT_EQ(onlyNodeWithImage(top, "P2_char_item_2_1.png")["visible"], true);
    EXPECT_EQ(onlyNodeWithImage(top, "P2_char_item_3_1.png")["visible"], true);
    EXPECT_EQ(r.readJson("top_globals.json")["Dress_Bool"], false);

    // Each pick and switch plays one tap; the settings panel adds one more, once, on the pick
    // that uses the last category.
    auto taps = effectTimes(r, "tap button.mp3", start, end);
    auto sparkles = effectTimes(r, "particle_sparkle.mp3", start, end);
    ASSERT_EQ(sparkles.size(), 9u);
    expectPraiseCoolDown(r, start, end,
                         {"i look so doffrents.mp3", "i loved it.mp3", "its amazing.mp3",
                          "its beautiful.mp3", "its much better now.mp3", "wow.mp3"},
                         2);
    std::vector<double> doubled;
    for (size_t k = 0; k + 1 < taps.size(); ++k)
        if (taps[k] == taps[k + 1]) doubled.push_back(taps[k]);
    ASSERT_EQ(doubled.size(), 1u);
    EXPECT_EQ(doubled[0], sparkles[7]);
    expectPanelOpen(r.readJson("done.json"));

    // The makeup shows the hair colour chosen in the dress-up.
    json makeup = r.readJson("makeup.json");
    EXPECT_NEAR(onlyNodeWithImage(makeup, "Color_Changes_Buttons_img.png")["x"].get<double>(), 100,
                0.1)
        << "a quarter of the way along the slider";
    EXPECT_NEAR(r.readJson("makeup_globals.json")["MakeUpItemColor"][1].get<double>(), 0.25, 1e-3);

    // Back in the dress-up: separates as left, the clothes chosen before.
    json again = r.readJson("again.json");
    EXPECT_EQ(r.readJson("again_globals.json")["Dress_Bool"], false);
    EXPECT_EQ(shownList(again), 1);
    EXPECT_EQ(onlyNodeWithImage(again, "P2_char_item_1_5.png")["visible"], false);
    EXPECT_EQ(onlyNodeWithImage(again, "P2_char_item_2_6.png")["visible"], true);
    EXPECT_EQ(onlyNodeWithImage(again, "P2_char_item_3_6.png")["visible"], true);
    EXPECT_EQ(onlyNodeWithImage(again, "P2_char_item_8_6.png")["visible"], true);
    EXPECT_EQ(onlyNodeWithImage(again, "P2_char_item_4_4.png")["visible"], true);
}

// A picture of the pack placed by its centre at design scale 1, as both scenes place their layers.
struct Placed {
    Picture picture;
    double x, y;

    Placed(const std::string& pack, const std::string& name, double cx, double cy)
        : picture(readPng(fs::path(pack) / name)),
          x(cx - picture.width / 2.0),
          y(cy - picture.height / 2.0) {
        EXPECT_GT(picture.width, 0) << name;
    }
    // The pixel over design point (px, py), or null outside the picture.
    const uint8_t* at(double px, double py) const {
        const int i = int(std::floor(px - x)), j = int(std::floor(py - y));
        return picture.contains(i, j) ? picture.at(i, j) : nullptr;
    }
    bool opaqueAt(double px, double py) const {
        const uint8_t* p = at(px, py);
        return p && p[3] >= 128;
    }
    // Calls f(design x, design y, pixel) for every pixel of the picture.
    template <typename F>
    void each(F f) const {
        for (int j = 0; j < picture.height; ++j)
            for (int i = 0; i < picture.width; ++i)
                f(x + i + 0.5, y + j + 0.5, picture.at(i, j));
    }
};

// The share of `under`'s opaque pixels that pass `keep` and that none of `over` hides.
template <typename Keep>
double uncoveredShare(const Placed& under, std::initializer_list<const Placed*> over, Keep keep) {
    int counted = 0, shown = 0;
    under.each([&](double x, double y, const uint8_t* p) {
        if (p[3] < 128 || !keep(x, y, p)) return;
        ++counted;
        bool hidden = false;
        for (const Placed* o : over)
            hidden = hidden || o->opaqueAt(x, y);
        if (!hidden) ++shown;
    });
    EXPECT_GT(counted, 0);
    return counted ? double(shown) / counted : 0;
}

TEST_F(MakeupTest, EveryNecklaceShowsOnEveryHairInBothScenes) {
    // Both scenes draw the hair over the necklace; their layer positions.
    struct Scene {
        const char* necklace;
        double nx, ny;
        const char* hair;
        double hx, hy;
    };
    const Scene scenes[] = {
        {"makeup_use_item_7_%d.png", 338, 113, "makeup_use_item_1_%d.png", 310, 370},
        {"P2_char_item_15_%d.png", 384, 758, "P2_char_item_4_%d.png", 368, 814},
    };
    auto name = [](const char* pattern, int i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, pattern, i);
        return std::string(buf);
    };
    for (const Scene& s : scenes)
        for (int h = 0; h <= 10; ++h) {
            const Placed hair(assetPack(), name(s.hair, h), s.hx, s.hy);
            for (int n = 1; n <= 10; ++n) {
                const Placed necklace(assetPack(), name(s.necklace, n), s.nx, s.ny);
                EXPECT_GE(
                    uncoveredShare(necklace, {&hair}, [](double, double, auto) { return true; }),
                    0.9)
                    << name(s.necklace, n) << " under " << name(s.hair, h);
            }
        }

    // As a child sees it: the starting hair, and the necklace picked in the makeup.
    RunResult r = play("makeup_necklace.script", {"--scene", "Makup_up"});
    EXPECT_EQ(r.readJson("picked.json")["Necklace_Count"], 3);
    Picture without = readPng(r.dir / "without.png"), with = readPng(r.dir / "with.png");
    ASSERT_TRUE(without.contains(767, 1023) && with.contains(767, 1023));
    int changed = 0;
    for (int y = 170; y < 300; ++y)  // the chest, above the bottom bar
        for (int x = 220; x < 470; ++x)
            if (channelDistance(without, with, x, y) > 90) ++changed;
    EXPECT_GT(changed, 1500) << "the chain and its pendant";
}

TEST_F(MakeupTest, TheBodysSlipStaysUnderEveryDressAndEveryTopWithEveryBottom) {
    const Placed body(assetPack(), "dressup_Lady_body.png", 424, 524);
    // The slip: the body's cream, above the feet (also cream).
    auto slip = [](double, double y, const uint8_t* p) {
        return y > 300 && p[0] >= 245 && p[1] >= 235 && p[2] >= 215;
    };
    auto item = [&](int layer, int i, double x, double y) {
        return Placed(assetPack(),
                      "P2_char_item_" + std::to_string(layer) + "_" + std::to_string(i) + ".png", x,
                      y);
    };
    for (int d = 1; d <= 10; ++d) {
        const Placed dress = item(1, d, 421, 461);
        EXPECT_LE(uncoveredShare(body, {&dress}, slip), 0.005) << "dress " << d;
    }
    for (int t = 1; t <= 10; ++t) {
        const Placed top = item(2, t, 376, 680);
        for (int b = 1; b <= 10; ++b) {
            const Placed bottom = item(3, b, 380, 406);
            EXPECT_LE(uncoveredShare(body, {&top, &bottom}, slip), 0.005)
                << "top " << t << ", bottom " << b;
        }
    }
}

// The angle of a pixel's colour about the grey axis (red 0, green 2pi/3), in radians.
double hueAt(const Picture& p, int x, int y) {
    const double r = p.at(x, y)[0], g = p.at(x, y)[1], b = p.at(x, y)[2];
    return std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
}

double degreesApart(double a, double b) {
    return std::abs(std::remainder(a - b, 2 * std::numbers::pi)) * 180 / std::numbers::pi;
}

TEST_F(MakeupTest, TheColourSliderShowsUnderItsThumbTheColourTheItemTakes) {
    // The track runs from `start` along x (dress-up) or y (makeup, turned upright) for 400
    // points; the thumb (44 wide) hides the colour at its value, so the rainbow is read just
    // beside it on both sides, where it lies as far before that colour as after.
    struct Case {
        const char* scene;
        const char* script;
        const char* colour;  // the global and element the slider sets
        int slot;
        bool upright;
        double start, across;
        int itemX, itemY;  // a point of the item in its own colour turned
    };
    const Case cases[] = {
        {"Dress_up", "dressup_slider.script", "DressUpItemColor", 1, false, 184, 50, 384, 480},
        {"Makup_up", "makeup_slider.script", "MakeUpItemColor", 1, true, 388, 50, 176, 340},
        {"Makup_up", "makeup_slider_early_switch.script", "MakeUpItemColor", 2, true, 388, 50, 247,
         583},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = play(c.script, {"--scene", c.scene});
        for (const char* name : {"quarter", "five_eighths"}) {
            const double value = r.readJson(std::string(name) + ".json")[c.colour][c.slot];
            const Picture frame = readPng(r.dir / (std::string(name) + ".png"));
            ASSERT_TRUE(frame.contains(767, 1023)) << name;
            const double along = c.start + 400 * value;
            double sx = 0, sy = 0;
            for (int side = -1; side <= 1; side += 2) {
                const int a = int(std::lround(along + side * 27));
                const double h =
                    c.upright ? hueAt(frame, int(c.across), a) : hueAt(frame, a, int(c.across));
                sx += std::cos(h), sy += std::sin(h);
            }
            EXPECT_LE(degreesApart(std::atan2(sy, sx), hueAt(frame, c.itemX, c.itemY)), 20)
                << name << " (" << value << ")";
        }
    }
}

TEST_F(MakeupTest, ATouchTheSystemCancelsPicksNothingSwitchesNothingAndLocksNothing) {
    struct Case {
        const char* scene;
        const char* script;
        const char* counter;
        int before, after;  // the counter after the cancel, and after the tap that follows
    };
    const Case cases[] = {
        {"Makup_up", "makeup_cancel.script", "Hair_Count", 1, 2},
        {"Dress_up", "dressup_cancel.script", "dress_Count", 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = play(c.script, {"--scene", c.scene});
        EXPECT_EQ(r.readJson("cancelled.json")[c.counter], c.before);
        EXPECT_EQ(r.readJson("tapped.json")[c.counter], c.after);
        EXPECT_EQ(effectTimes(r, "particle_sparkle.mp3", 0, 1e9).size(), 1u) << "the tap's only";
        for (const auto& e : r.events("input"))
            EXPECT_EQ(e["enabled"], true) << "no lock at " << e["t"];
        if (std::string(c.scene) == "Dress_up") {
            EXPECT_EQ(shownList(r.readJson("cancelled_scene.json")), 0) << "no switch to the hair";
            EXPECT_EQ(effectTimes(r, "tap button.mp3", 0, 1e9).size(), 1u);
        }
    }
}

TEST_F(MakeupTest, AMissingLayerPictureLeavesThatLayerOutWithOneLogLine) {
    // The generated pack without the starting hair of either scene.
    const fs::path pack =
        fs::temp_directory_path() / ("lumi-makeup-pack-" + std::to_string(getpid()));
    fs::remove_all(pack);
    fs::create_directories(pack);
    for (const auto& entry : fs::directory_iterator(assetPack())) {
        const std::string name = entry.path().filename().string();
        if (name != "makeup_use_item_1_1.png" && name != "P2_char_item_4_1.png")
            fs::create_symlink(entry.path(), pack / name);
    }
    struct Case {
        const char* scene;
        const char* missing;
        const char* script;  // turns the hair's colour and picks another hair
        size_t layers;
    };
    const Case cases[] = {
        {"Makup_up", "makeup_use_item_1_1.png",
         "wait 3\ndrag 50 388 50 488 0.2\ntap-image makup_panel_1_2.png\nwait 0.5\n", 10},
        {"Dress_up", "P2_char_item_4_1.png",
         "wait 3\ntap 65 560\nwait 2.1\ndrag 584 50 284 50 0.2\ntap-image P2_panel_4_2.png\n"
         "wait 0.5\n",
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        RunResult r = runScript(LUMI_GAME_RUNNER,
                                std::string(c.script) + "dump scene.json\nglobals globals.json\n",
                                {"--scene", c.scene, "--assets", pack.string()});
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        int lines = 0;
        for (const auto& e : r.events("log"))
            if (e["tag"] == "style") {
                ++lines;
                EXPECT_NE(e["text"].get<std::string>().find(c.missing), std::string::npos);
            }
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(hueLayers(r.readJson("scene.json")).size(), c.layers);
        EXPECT_EQ(r.readJson("globals.json")["Hair_Count"], 2) << "the pick still counts";
    }
    fs::remove_all(pack);
}

}  // namespace
}  // namespace lumi::test
