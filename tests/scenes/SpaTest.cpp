#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"
#include "Picture.hpp"

namespace lumi::test {
namespace {

using nlohmann::json;

class SpaTest : public GameScenarioTest {
  protected:
    // Small frames: the play-throughs are long and nothing here looks at pixels.
    RunResult playText(const std::string& script, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--assets", assetPack(), "--window", "192x256"});
        RunResult r = runScript(LUMI_GAME_RUNNER, script, extra);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return r;
    }
    // Full-size frames, for the tests that look at pixels.
    RunResult playFrames(const std::string& script) {
        RunResult r =
            runScript(LUMI_GAME_RUNNER, script, {"--assets", assetPack(), "--scene", "Hair_Spa"});
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return r;
    }
};

// Treatments take hundreds of move events; the scripts are written here rather than by hand.
// Each `move` line is one frame, so rubbing n times costs n frames of simulated time.
class SpaScript {
  public:
    SpaScript& line(const std::string& text) {
        text_ << text << "\n";
        return *this;
    }
    SpaScript& wait(double seconds) { return line("wait " + std::to_string(seconds)); }
    SpaScript& dump(const std::string& file) { return line("dump " + file); }
    SpaScript& down(double x, double y) { return point("down", x, y); }
    SpaScript& up(double x, double y) { return point("up", x, y); }
    // `count` moves about (x, y), two units to either side so that each one is a real move.
    SpaScript& rub(double x, double y, int count) {
        for (int i = 0; i < count; ++i)
            point("move", x + (i % 2 ? 2 : -2), y);
        return *this;
    }
    // One move every `gap` seconds, the finger resting in between.
    SpaScript& slowMoves(double x, double y, int count, double gap) {
        for (int i = 0; i < count; ++i) {
            point("move", x + (i % 2 ? 1 : -1), y);
            wait(gap);
        }
        return *this;
    }
    // Picks the tool at (x, y), works with it, lifts the finger and waits out the touch lock.
    template <typename Work>
    SpaScript& use(double x, double y, Work work) {
        down(x, y);
        work(*this);
        return up(x, y).wait(0.6);
    }
    std::string text() const { return text_.str(); }

  private:
    SpaScript& point(const char* verb, double x, double y) {
        std::ostringstream s;
        s << verb << " " << x << " " << y;
        return line(s.str());
    }
    std::ostringstream text_;
};

constexpr int kDone = 10;
json spaLayer(const json& dump) {
    auto layers = nodesOfClass(dump, "Hair_Spa");
    return layers.empty() ? json::object() : layers.front();
}

json named(const json& dump, const std::string& name) {
    std::vector<json> out;
    collectNodes(
        dump, [&](const json& n) { return n.value("name", "") == name; }, out);
    return out.empty() ? json::object() : out.front();
}

json image(const json& dump, const std::string& file, size_t k = 0) {
    auto nodes = nodesWithImage(spaLayer(dump), file);
    return k < nodes.size() ? nodes[k] : json::object();
}

int opacityOf(const json& dump, const std::string& file) {
    return image(dump, file).value("opacity", -1);
}

std::vector<json> drops(const json& dump) {
    return nodesWithImage(spaLayer(dump), "drop.png");
}

int wipedDrops(const json& dump) {
    auto all = drops(dump);
    return int(std::count_if(all.begin(), all.end(),
                             [](const json& d) { return d["tag"] == 0 && d["opacity"] == 0; }));
}

std::vector<double> logTimes(const RunResult& r, const std::string& text) {
    std::vector<double> out;
    for (const auto& e : r.events("log"))
        if (e["tag"] == "spa" && e["text"] == text) out.push_back(e["t"].get<double>());
    return out;
}

size_t effectCount(const RunResult& r, const std::string& file) {
    auto effects = r.events("effect");
    return size_t(std::count_if(effects.begin(), effects.end(),
                                [&](const json& e) { return e["file"] == file; }));
}

// The wiper's holds over the wet face: the first two take 12 and 8 drops, then the left and the
// right spot of the chin row, which leaves 25 wiped; the middle one of that row is the rest.
struct Hold {
    double x, y;
};
constexpr Hold kWipeBeforeLast[] = {{255, 480}, {440, 530}, {250, 760}, {500, 752}};
constexpr Hold kWipeLast{376, 742};
constexpr int kHoldMoves = 130;

// Step 3 from the moment its icons have arrived: a mask released halfway and taken again,
// the shower, the wiper up to its last spot.
void firstGroupEdges(SpaScript& s) {
    s.wait(3.8);
    // The shower can do nothing before a mask is complete.
    s.use(380, 117, [](SpaScript& t) { t.rub(480, 620, 30); });
    s.dump("shower_early.json");
    // A second icon within 0.5 s of a release is ignored.
    s.down(80, 150).rub(355, 610, 5).up(355, 610).wait(0.1);
    s.down(80, 150).rub(355, 610, 5).up(355, 610).dump("second_icon.json").wait(0.6);
    // Off the mask's box the rubbing changes nothing.
    s.use(80, 150, [](SpaScript& t) { t.rub(700, 950, 10).rub(355, 610, 115); });
    s.dump("mask_120.json");
    s.use(80, 150, [](SpaScript& t) { t.rub(355, 610, 130); });
    s.dump("mask_250.json");
    s.use(80, 150, [](SpaScript& t) { t.rub(355, 610, 1); });
    s.dump("mask_done.json");
    s.use(380, 117, [](SpaScript& t) { t.rub(480, 620, 251).dump("shower_done.json"); });
    s.down(644, 90);
    for (Hold h : kWipeBeforeLast)
        s.rub(h.x, h.y, kHoldMoves);
    s.dump("wiped_25.json").rub(kWipeLast.x, kWipeLast.y, kHoldMoves).dump("wiper_done.json");
    s.up(kWipeLast.x, kWipeLast.y);
}

TEST_F(SpaTest, FirstGroupKeepsProgressAcrossReleasesAndFinishesEachToolByItsRule) {
    SpaScript s;
    firstGroupEdges(s);
    RunResult r = playText(s.text(), {"--scene", "Hair_Spa"});

    json early = r.readJson("shower_early.json");
    EXPECT_EQ(named(early, "mask")["opacity"], 0);
    EXPECT_EQ(opacityOf(early, "Spa_Face_Dirt.png"), 255);
    EXPECT_EQ(opacityOf(early, "Spa_Tool_9.png"), 255);

    EXPECT_EQ(named(r.readJson("second_icon.json"), "mask")["opacity"], 5);
    json half = r.readJson("mask_120.json");
    EXPECT_EQ(named(half, "mask")["opacity"], 120);
    EXPECT_EQ(named(half, "mask")["tag"], 0);
    EXPECT_EQ(image(half, "Spa_Use_tool_8.png")["x"], 138);
    EXPECT_EQ(image(half, "Spa_Use_tool_8.png")["y"], 98);
    EXPECT_EQ(opacityOf(half, "Spa_Tool_8.png"), 255);
    EXPECT_EQ(named(r.readJson("mask_250.json"), "mask")["opacity"], 250);
    json done = r.readJson("mask_done.json");
    EXPECT_EQ(named(done, "mask")["opacity"], 255);
    EXPECT_EQ(named(done, "mask")["tag"], kDone);
    EXPECT_EQ(opacityOf(done, "Spa_Tool_8.png"), 150);
    EXPECT_EQ(opacityOf(done, "Spa_Use_tool_8.png"), 150);

    // The first shower washes the face dirt with the mask, both down to 5.
    json washed = r.readJson("shower_done.json");
    EXPECT_EQ(named(washed, "mask")["opacity"], 5);
    EXPECT_EQ(opacityOf(washed, "Spa_Face_Dirt.png"), 5);
    EXPECT_EQ(opacityOf(washed, "Spa_Tool_9.png"), 150);
    for (const json& d : drops(washed)) {
        EXPECT_EQ(d["opacity"], 255);
        EXPECT_EQ(d["tag"], kDone);
    }

    // 25 wiped drops are not enough; the next ones finish the wiper and dry the rest.
    json some = r.readJson("wiped_25.json");
    EXPECT_EQ(wipedDrops(some), 25);
    EXPECT_EQ(opacityOf(some, "Spa_Tool_10.png"), 255);
    json dry = r.readJson("wiper_done.json");
    EXPECT_EQ(wipedDrops(dry), 28);
    EXPECT_EQ(opacityOf(dry, "Spa_Tool_10.png"), 150);

    // The looping shower sound, stopped at every release; one sparkle per finished tool.
    auto effects = r.events("effect");
    auto shower = std::find_if(effects.begin(), effects.end(),
                               [](const json& e) { return e["file"] == "Shower.mp3"; });
    ASSERT_NE(shower, effects.end());
    EXPECT_EQ((*shower)["loop"], true);
    EXPECT_FALSE(r.events("effects").empty());
    EXPECT_EQ(effectCount(r, "Shower.mp3"), 2u);
    EXPECT_EQ(effectCount(r, "particle_sparkle.mp3"), 3u);
    EXPECT_EQ(logTimes(r, "step 4").size(), 1u);
}

// A mask, its shower and its wiper, from the moment the icons have arrived.
void maskGroup(SpaScript& s, double maskX, double maskY, int maskMoves) {
    s.use(maskX, maskY, [&](SpaScript& t) { t.rub(355, 610, maskMoves); });
    s.use(380, 117, [](SpaScript& t) { t.rub(480, 620, 260); });
    s.use(644, 90, [](SpaScript& t) {
        for (int pass = 0; pass < 2; ++pass) {
            for (Hold h : kWipeBeforeLast)
                t.rub(h.x, h.y, 90);
            t.rub(kWipeLast.x, kWipeLast.y, 90);
        }
    });
}

// Steps 3 to 5 from the moment the first icons have arrived, each tool by its rule.
void stepsThreeToFive(SpaScript& s) {
    maskGroup(s, 80, 150, 260);
    s.wait(3.2);
    maskGroup(s, 108, 130, 260);

    // Eye pads: the first takes the left slot, the second cannot take it too and goes back to
    // the panel when dropped beside both; then it takes the right one.
    s.wait(3.2).use(343, 137, [](SpaScript& t) { t.rub(260, 625, 3); });
    s.use(470, 150, [](SpaScript& t) { t.rub(260, 625, 3).rub(600, 800, 3); });
    s.dump("pad_refused.json");
    s.use(470, 150, [](SpaScript& t) { t.rub(457, 625, 3); });
    s.wait(2.0).dump("clock.json").wait(5.0);
}

// Steps 3 to 6 from the moment the first icons have arrived, each tool by its rule.
void stepsThreeToSix(SpaScript& s) {
    stepsThreeToFive(s);
    // Steamer, then the pimple remover over the six pimples.
    s.wait(3.2).use(160, 170, [](SpaScript& t) { t.rub(355, 450, 260); });
    s.use(530, 95, [](SpaScript& t) {
        for (Hold p :
             {Hold{266, 470}, Hold{240, 555}, Hold{468, 540}, Hold{408, 425}, Hold{277, 757}})
            t.rub(p.x + 85, p.y - 60, 1);
        t.dump("five_pimples.json").rub(460 + 85, 755 - 60, 1).dump("six_pimples.json");
    });
    s.wait(3.2);
}

// The dark-circle pads, each to its own slot, both taken beside their icon.
void darkCirclePads(SpaScript& s) {
    s.use(290, 185, [](SpaScript& t) { t.rub(455, 581, 3); });
    s.use(480, 180, [](SpaScript& t) { t.rub(257, 583, 3); });
}

void centrePad(SpaScript& s) {
    s.use(656, 143, [](SpaScript& t) { t.rub(378, 575, 3); });
}

// From the title screen through the chooser's first card to the end of the spa.
std::string wholeSpa() {
    SpaScript s;
    s.line("host-return showApplovinFullAd true");
    s.wait(8.0).line("tap 557 102").wait(2.5).line("tap 384 512").wait(5.8);
    stepsThreeToSix(s);

    // Tweezers: a finger moving every frame for 2 s plucks five times; then both eyebrows.
    s.wait(3.2).use(124, 96, [](SpaScript& t) {
        t.rub(380, 690, 120).dump("fast_plucks.json");
        t.slowMoves(380, 690, 22, 0.45).slowMoves(567, 690, 26, 0.45);
    });
    // The centre pad while the dark-circle pads' clock runs.
    darkCirclePads(s);
    s.wait(1.0);
    centrePad(s);
    s.wait(4.5).dump("first_close.json").wait(2.0).dump("second_close.json");

    s.wait(3.2);
    maskGroup(s, 108, 130, 260);
    s.wait(3.0).dump("end.json");
    // Nothing can be picked any more.
    for (Hold icon : {Hold{108, 130}, Hold{380, 117}, Hold{644, 90}, Hold{160, 170}})
        s.use(icon.x, icon.y, [](SpaScript& t) { t.rub(355, 610, 5); });
    return s.line("dump after.json").text();
}

TEST_F(SpaTest, PlayedFromTheTitleEveryGroupFinishesInOrderAndThePanelOpens) {
    RunResult r = playText(wholeSpa());
    auto scenes = r.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["name"], "Hair_Spa");
    EXPECT_EQ(scenes.back()["fade"], 1.0);

    std::vector<double> steps;
    for (int step = 3; step <= 9; ++step) {
        auto at = logTimes(r, "step " + std::to_string(step));
        ASSERT_EQ(at.size(), 1u) << "step " << step;
        steps.push_back(at[0]);
    }
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));

    // Each step's prompt says what to do as its tools come in; the last step praises.
    const char* prompts[] = {"spa face mask.mp3", "spa pink mask.mp3", "spa cucumbers.mp3",
                             "spa steam.mp3",     "spa pads.mp3",      "spa blue mask.mp3",
                             "spa so fresh.mp3"};
    for (size_t k = 0; k < std::size(prompts); ++k) {
        double heard = -1;
        for (const json& e : r.events("effect"))
            if (e["file"] == prompts[k] && e["t"].get<double>() >= steps[k]) {
                heard = e["t"].get<double>();
                break;
            }
        EXPECT_GE(heard, steps[k]) << prompts[k] << " is not heard at its step";
        if (k + 1 < std::size(prompts)) {
            EXPECT_LT(heard, steps[k + 1]) << prompts[k];
        }
    }

    // Pads never share a slot; one dropped beside both goes back to its rest.
    json refused = r.readJson("pad_refused.json");
    json pad2 = image(refused, "Spa_Use_tool_14_1.png");
    EXPECT_EQ(pad2["x"], 408);
    EXPECT_EQ(pad2["y"], 127);
    EXPECT_NE(pad2["tag"], kDone);
    json pad1 = image(refused, "Spa_Use_tool_14.png");
    EXPECT_EQ(pad1["x"], 255);
    EXPECT_EQ(pad1["tag"], kDone);

    // The clock grows over the screen and closes 6.5 s after it was shown, for every timer.
    json clock = named(r.readJson("clock.json"), "clock");
    EXPECT_EQ(clock["tag"], 1);
    EXPECT_EQ(clock["x"], 384);
    EXPECT_EQ(clock["y"], 512);
    EXPECT_EQ(clock["sx"], 1);
    auto shown = logTimes(r, "clock shown");
    auto eyes = logTimes(r, "clock closed: eye pads");
    auto circles = logTimes(r, "clock closed: dark-circle pads");
    auto centre = logTimes(r, "clock closed: centre pad");
    ASSERT_EQ(shown.size(), 3u);
    ASSERT_EQ(eyes.size(), 1u);
    ASSERT_EQ(circles.size(), 1u);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_NEAR(eyes[0] - shown[0], 6.5, 0.02);
    EXPECT_NEAR(circles[0] - shown[1], 6.5, 0.02);
    EXPECT_NEAR(centre[0] - shown[2], 6.5, 0.02);
    EXPECT_LT(shown[2], circles[0]);  // the centre pad came while the pads' clock ran
    json between = r.readJson("first_close.json");
    EXPECT_EQ(opacityOf(between, "Spa_Tool_18.png"), 150);
    EXPECT_EQ(opacityOf(between, "Spa_Tool_19.png"), 255);
    EXPECT_GT(image(between, "Spa_Eye_Black_Dirt_L.png")["x"].get<double>(), 9000);
    EXPECT_EQ(opacityOf(r.readJson("second_close.json"), "Spa_Tool_19.png"), 150);

    // The sixth pimple finishes the remover with that very move.
    EXPECT_EQ(opacityOf(r.readJson("five_pimples.json"), "Spa_Tool_16.png"), 255);
    EXPECT_EQ(opacityOf(r.readJson("six_pimples.json"), "Spa_Tool_16.png"), 150);

    // Two seconds of fast moves pluck at most once each 0.4 s.
    EXPECT_EQ(opacityOf(r.readJson("fast_plucks.json"), "Spa_Eye_Brow_Hair_L.png"), 205);

    // At the end the panel is open and no icon reacts any more.
    json end = r.readJson("end.json");
    EXPECT_EQ(nodesOfClass(end, "SettingPanel").size(), 1u);
    for (int t = 8; t <= 22; ++t)
        EXPECT_EQ(opacityOf(end, "Spa_Tool_" + std::to_string(t) + ".png"), 150) << t;
    json after = r.readJson("after.json");
    EXPECT_EQ(named(after, "mask")["opacity"], named(end, "mask")["opacity"]);
    EXPECT_EQ(named(after, "steam")["opacity"], 5);
    double panelOpened = -1;
    for (const json& e : r.events("effect"))
        if (e["file"] == "tap button.mp3" && e["t"].get<double>() >= steps.back())
            panelOpened = e["t"].get<double>();
    EXPECT_GE(panelOpened, steps.back());

    // In the spa, one sparkle for each finish: three masks, showers and wipers, the steamer, six
    // pimples, two eyebrows, three pads (the eye pads finish silently).
    auto effects = r.events("effect");
    const double entered = scenes.back()["t"].get<double>();
    EXPECT_EQ(std::count_if(effects.begin(), effects.end(),
                            [&](const json& e) {
                                return e["file"] == "particle_sparkle.mp3" &&
                                       e["t"].get<double>() > entered;
                            }),
              9 + 1 + 6 + 2 + 3);
    // Every looping shower sound is stopped when its shower is put down.
    auto stops = r.events("effects");
    size_t showers = 0;
    for (const json& e : effects) {
        if (e["file"] != "Shower.mp3") continue;
        ++showers;
        EXPECT_EQ(e["loop"], true);
        EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](const json& stop) {
            return stop["op"] == "stop" && stop["t"].get<double>() > e["t"].get<double>();
        }));
    }
    EXPECT_EQ(showers, 3u);
}

TEST_F(SpaTest, DarkCirclePadsCompletedUnderTheCentrePadsClockAreFinishedByThatClock) {
    SpaScript s;
    s.wait(3.8);
    stepsThreeToSix(s);
    centrePad(s);
    s.wait(1.0);
    darkCirclePads(s);
    s.wait(7.0).dump("both_closed.json");
    RunResult r = playText(s.text(), {"--scene", "Hair_Spa"});

    auto shown = logTimes(r, "clock shown");
    auto circles = logTimes(r, "clock closed: dark-circle pads");
    auto centre = logTimes(r, "clock closed: centre pad");
    ASSERT_EQ(shown.size(), 3u);  // the eye pads' clock, then the centre pad's, then the pads'
    ASSERT_EQ(circles.size(), 1u);
    ASSERT_EQ(centre.size(), 1u);
    // The centre pad's timer finds both pads placed and finishes them; theirs the centre pad.
    EXPECT_NEAR(circles[0] - shown[1], 6.5, 0.02);
    EXPECT_NEAR(centre[0] - shown[2], 6.5, 0.02);
    json closed = r.readJson("both_closed.json");
    EXPECT_EQ(opacityOf(closed, "Spa_Tool_18.png"), 150);
    EXPECT_EQ(opacityOf(closed, "Spa_Tool_19.png"), 150);
    EXPECT_EQ(named(closed, "clock")["tag"], 0);
}

constexpr Hold kPimples[] = {{266, 470}, {240, 555}, {468, 540},
                             {408, 425}, {277, 757}, {460, 755}};

// Where the frame shows the remover's gold loop, as an offset from the finger; found among the
// pixels within `reach` of `near`.
struct Found {
    int pixels = 0;
    double dx = 0, dy = 0;
};
Found goldLoop(const Picture& frame, Hold finger, Hold near, int reach) {
    Found f;
    double sx = 0, sy = 0;
    for (int y = int(near.y) - reach; y <= int(near.y) + reach; ++y)
        for (int x = int(near.x) - reach; x <= int(near.x) + reach; ++x) {
            if (!frame.contains(x, y)) continue;
            const uint8_t* p = frame.at(x, y);
            if (std::abs(p[0] - 255) > 30 || std::abs(p[1] - 211) > 30 || std::abs(p[2] - 110) > 40)
                continue;
            ++f.pixels;
            sx += x;
            sy += y;
        }
    if (f.pixels) {
        f.dx = sx / f.pixels - finger.x;
        f.dy = sy / f.pixels - finger.y;
    }
    return f;
}

// The child aims the loop, not the finger: holding the drawn loop on each pimple for 2 s pops it.
TEST_F(SpaTest, TheRemoverIsDrawnWithItsLoopWhereItPopsAndTheDrawnLoopPopsEveryPimple) {
    constexpr Hold kFinger{400, 520};
    SpaScript look;
    look.wait(3.8);
    stepsThreeToFive(look);
    look.wait(3.2).down(530, 95).rub(kFinger.x, kFinger.y, 2).line("move 400 520");
    look.line("shot held.png").up(kFinger.x, kFinger.y);
    RunResult seen = playFrames(look.text());
    Picture frame = readPng(seen.dir / "held.png");
    ASSERT_EQ(frame.width, 768);
    // The remover pops 85 left of and 60 above the finger: the loop must be drawn there.
    const Found loop = goldLoop(frame, kFinger, {kFinger.x - 85, kFinger.y + 60}, 45);
    ASSERT_GT(loop.pixels, 80) << "no loop drawn over the point the remover pops";
    EXPECT_NEAR(loop.dx, -85, 4);
    EXPECT_NEAR(loop.dy, 60, 4);

    SpaScript hold;
    hold.wait(3.8);
    stepsThreeToFive(hold);
    hold.wait(3.2).down(530, 95);
    for (Hold p : kPimples)
        hold.rub(p.x - loop.dx, p.y - loop.dy, 120);
    hold.dump("held.json").up(400, 520);
    RunResult r = playText(hold.text(), {"--scene", "Hair_Spa"});
    json held = r.readJson("held.json");
    auto pimples = nodesWithImage(spaLayer(held), "pimpleNew.png");
    ASSERT_EQ(pimples.size(), 6u);
    for (const json& p : pimples)
        EXPECT_EQ(p["tag"], kDone) << "pimple at " << p["x"] << ", " << p["y"];
    EXPECT_EQ(opacityOf(held, "Spa_Tool_16.png"), 150);
}

// Every pimple shows on the frame the child sees: none lies under the towel.
TEST_F(SpaTest, EveryPimpleShowsAtTheStart) {
    Picture pimple = readPng(std::filesystem::path(assetPack()) / "pimpleNew.png");
    ASSERT_GT(pimple.width, 0);
    const uint8_t* own = pimple.at(pimple.width / 2, pimple.height / 2);
    SpaScript s;
    RunResult r = playFrames(s.wait(3.8).line("shot start.png").text());
    Picture frame = readPng(r.dir / "start.png");
    ASSERT_EQ(frame.width, 768);
    for (Hold p : kPimples) {
        const uint8_t* seen = frame.at(int(p.x), int(p.y));
        int off = 0;
        for (int c = 0; c < 3; ++c)
            off = std::max(off, std::abs(seen[c] - own[c]));
        EXPECT_LT(off, 40) << "pimple at " << p.x << ", " << p.y << " is covered";
    }
}

// The shower of step 4 used before its mask: it waits for the pink mask and washes it off.
TEST_F(SpaTest, AShowerWashesOnlyTheMaskOfItsOwnGroup) {
    SpaScript s;
    s.wait(3.8);
    maskGroup(s, 80, 150, 260);
    s.wait(3.2).use(380, 117, [](SpaScript& t) { t.rub(480, 620, 30); });
    s.dump("early.json");
    maskGroup(s, 108, 130, 260);
    s.wait(1.0).dump("washed.json");
    RunResult r = playText(s.text(), {"--scene", "Hair_Spa"});

    EXPECT_EQ(opacityOf(r.readJson("early.json"), "Spa_Tool_12.png"), 255)
        << "the shower finished before its mask was on";
    json washed = r.readJson("washed.json");
    EXPECT_EQ(opacityOf(washed, "Spa_Tool_12.png"), 150);
    EXPECT_LE(named(washed, "mask")["opacity"].get<int>(), 5) << "the pink mask stays on";
    EXPECT_EQ(logTimes(r, "step 5").size(), 1u);
}

// An eye pad on the eye stays there when its icon is dragged, and still finishes with the other.
TEST_F(SpaTest, APlacedEyePadCannotBePulledOffThroughItsIcon) {
    SpaScript s;
    s.wait(3.8);
    maskGroup(s, 80, 150, 260);
    s.wait(3.2);
    maskGroup(s, 108, 130, 260);
    // The first pad taken below its icon, so that the icon stays free.
    s.wait(3.2).use(343, 200, [](SpaScript& t) { t.rub(260, 625, 3); });
    s.down(310, 30).rub(600, 800, 3).dump("pulled.json").up(600, 800).dump("released.json");
    s.wait(0.6).use(470, 150, [](SpaScript& t) { t.rub(457, 625, 3); });
    s.wait(7.0);
    RunResult r = playText(s.text(), {"--scene", "Hair_Spa"});

    for (const char* file : {"pulled.json", "released.json"}) {
        json pad = image(r.readJson(file), "Spa_Use_tool_14.png");
        EXPECT_EQ(pad["x"], 255) << file;
        EXPECT_EQ(pad["y"], 620) << file;
        EXPECT_EQ(pad["tag"], kDone) << file;
    }
    EXPECT_EQ(logTimes(r, "clock closed: eye pads").size(), 1u);
    EXPECT_EQ(logTimes(r, "step 6").size(), 1u);
}

// Step 7 with a dark-circle pad taken through its icon, and the last pluck while the pads' clock
// runs: the panel stays usable, and the group ends only when the clock has closed.
TEST_F(SpaTest, PadsPlacedThroughTheirIconsFreeThePanelAndTheGroupWaitsForItsClock) {
    SpaScript s;
    s.wait(3.8);
    stepsThreeToSix(s);
    centrePad(s);
    // The placed centre pad stays on the face when its icon is dragged during its clock.
    s.use(656, 143, [](SpaScript& t) { t.rub(600, 300, 3); });
    s.dump("centre_dragged.json").wait(7.0);
    // (360, 100) lies on icon 18 and on its pad.
    s.use(360, 100, [](SpaScript& t) { t.rub(455, 581, 3); });
    s.use(124, 96, [](SpaScript& t) { t.rub(380, 690, 3); });
    s.dump("one_pluck.json");
    s.use(124, 96,
          [](SpaScript& t) { t.slowMoves(380, 690, 25, 0.45).slowMoves(567, 690, 25, 0.45); });
    s.use(480, 180, [](SpaScript& t) { t.rub(257, 583, 3); });
    // The last pluck, under the pads' clock.
    s.use(124, 96, [](SpaScript& t) { t.rub(567, 690, 3); });
    s.wait(9.0).dump("step8.json");
    RunResult r = playText(s.text(), {"--scene", "Hair_Spa"});

    json dragged = r.readJson("centre_dragged.json");
    EXPECT_EQ(image(dragged, "Spa_Use_tool_19.png")["x"], 353);
    EXPECT_EQ(image(dragged, "Spa_Use_tool_19.png")["y"], 550);
    EXPECT_EQ(opacityOf(r.readJson("one_pluck.json"), "Spa_Eye_Brow_Hair_L.png"), 245)
        << "the tweezers' icon stayed dead after the pad was placed";

    auto closed = logTimes(r, "clock closed: dark-circle pads");
    auto step8 = logTimes(r, "step 8");
    ASSERT_EQ(closed.size(), 1u);
    ASSERT_EQ(step8.size(), 1u);
    EXPECT_GE(step8[0], closed[0]) << "the group ended while its clock ran";
    json arrived = r.readJson("step8.json");
    for (const char* pad : {"Spa_Use_tool_18.png", "Spa_Use_tool_18_1.png"})
        EXPECT_EQ(image(arrived, pad)["x"], -500) << pad << " left on the step-8 panel";
    EXPECT_EQ(named(arrived, "clock")["tag"], 0);
}

// The pointing hand shows the first tool of a group, leaves while the tool works, and comes back
// 6 s after the tool was put down halfway; a held pad shows where it goes.
TEST_F(SpaTest, ThePointingHandShowsTheNextToolComesBackWhenIdleAndShowsWhereAPadGoes) {
    SpaScript s;
    s.wait(4.1).dump("arrived.json");
    s.down(80, 150).rub(355, 610, 30).dump("rubbing.json").up(355, 610);
    s.wait(5.5).dump("idle_5.json").wait(0.7).dump("idle_6.json");
    s.use(80, 150, [](SpaScript& t) { t.rub(355, 610, 260); });
    s.use(380, 117, [](SpaScript& t) { t.rub(480, 620, 260); });
    s.use(644, 90, [](SpaScript& t) {
        for (int pass = 0; pass < 2; ++pass) {
            for (Hold h : kWipeBeforeLast)
                t.rub(h.x, h.y, 90);
            t.rub(kWipeLast.x, kWipeLast.y, 90);
        }
    });
    s.wait(3.2);
    maskGroup(s, 108, 130, 260);
    s.wait(3.2).dump("pads.json").down(343, 200).wait(0.1).dump("pad_held.json").up(343, 200);
    RunResult r = playText(s.text(), {"--scene", "Hair_Spa"});

    auto hand = [&](const std::string& file) { return named(r.readJson(file), "hint"); };
    json arrived = hand("arrived.json");
    ASSERT_EQ(arrived["image"], "hand_indigation.png");
    EXPECT_EQ(arrived["visible"], true);
    EXPECT_EQ(arrived["x"], 80) << "the mask comes first";
    EXPECT_EQ(arrived["y"], 150);
    EXPECT_EQ(hand("rubbing.json")["visible"], false);
    EXPECT_EQ(hand("idle_5.json")["visible"], false);
    json idle = hand("idle_6.json");
    EXPECT_EQ(idle["visible"], true) << "the hint did not come back";
    EXPECT_EQ(idle["x"], 80);
    EXPECT_EQ(idle["y"], 150);
    // The hint that comes back after the pause says the step's prompt again.
    auto prompts = r.events("effect");
    std::erase_if(prompts, [](const json& e) { return e["file"] != "spa face mask.mp3"; });
    ASSERT_GE(prompts.size(), 2u);
    EXPECT_LT(prompts[0]["t"].get<double>(), 4.1);
    EXPECT_GT(prompts[1]["t"].get<double>(), 5.5);

    // The eye pads: from the first pad towards the left eye's slot, and on that slot while held.
    json pads = hand("pads.json");
    EXPECT_EQ(pads["visible"], true);
    const double px = pads["x"].get<double>() - 343, py = pads["y"].get<double>() - 137;
    const double ex = 260 - 343, ey = 625 - 137;
    EXPECT_NEAR(px * ey - py * ex, 0, 2 * std::hypot(ex, ey)) << "off the way to the slot";
    json held = hand("pad_held.json");
    EXPECT_EQ(held["visible"], true);
    EXPECT_NEAR(held["x"].get<double>(), 260, 12);
    EXPECT_NEAR(held["y"].get<double>(), 625, 20);
}

}  // namespace
}  // namespace lumi::test
