#include <gtest/gtest.h>

#include <set>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"
#include "Picture.hpp"
#include "platform/audio/SoundLength.hpp"

namespace lumi::test {
namespace {

using HairTest = GameScenarioTest;
using nlohmann::json;

constexpr int kItems = 17;

struct Vec2Like {
    float x, y;
};
// A tool put away is hidden and also moved to this x or beyond; the cancel test checks both.
constexpr float kParked = 9000;

// Panel items offered (opacity 255), by item number.
std::set<int> offered(const json& dump) {
    std::set<int> out;
    for (int i = 1; i <= kItems; ++i)
        for (const json& n : nodesWithImage(dump, "penal_item_" + std::to_string(i) + ".png"))
            if (n["opacity"] == 255) out.insert(i);
    return out;
}

// The name of the one picture starting with `prefix`. No match and several matches both give an
// empty string, so a comparison with a real name fails when two hair pictures are present at once.
std::string hairImage(const json& dump, const std::string& prefix) {
    std::vector<json> out;
    collectNodes(
        dump, [&](const json& n) { return n.value("image", "").rfind(prefix, 0) == 0; }, out);
    return out.size() == 1 ? out.front()["image"].get<std::string>() : "";
}

// The cream's opacity and tag, its two progress counters.
std::pair<int, int> cream(const json& dump) {
    const json c = onlyNodeWithImage(dump, "flow_Creem.png");
    return {c["opacity"].get<int>(), c["tag"].get<int>()};
}

// Tags of the checkpoints under one arrow, in child order: 100 once passed, 10 while still to
// pass. {100, 100, 10} means two of three are done.
std::vector<int> checkpoints(const json& dump, const std::string& arrow) {
    std::vector<int> tags;
    const json node = onlyNodeWithImage(dump, arrow);
    for (const json& child : node["children"])
        if (child["image"] == "setting_1.png") tags.push_back(child["tag"]);
    return tags;
}

// Open means exactly three visible buttons to the right of x 384, leaving out the one tagged 101.
bool panelOpen(const json& dump) {
    int shown = 0;
    for (const json& b : nodesOfClass(dump, "MenuItemImage"))
        if (b["tag"] != 101 && b["visible"] == true && b["x"].get<float>() > 384) ++shown;
    return shown == 3;
}

const std::set<std::string> kPrompts = {
    "hey i wish to have great hairstyle today.mp3",
    "apply the condisner.mp3",
    "shower plz.mp3",
    "comb the hair.mp3",
    "put the rubberbands.mp3",
    "apply Black pin.mp3",
    "apply hair spray.mp3",
    "apply the fregrance.mp3",
};
const std::set<std::string> kPraise = {
    "i look so doffrents.mp3", "i loved it.mp3",
    "its amazing.mp3",         "its beautiful.mp3",
    "its much better now.mp3", "wow.mp3",
    "i loved your work.mp3",   "thanks for all the help.mp3",
};

// Walks the events rather than `files`, so different voice lines stay in the order they were
// logged and repeats are kept.
std::vector<json> effectsIn(const RunResult& r, const std::set<std::string>& files) {
    std::vector<json> out;
    for (const json& e : r.events("effect"))
        if (files.contains(e["file"])) out.push_back(e);
    return out;
}

std::vector<double> times(const RunResult& r, const std::string& file) {
    std::vector<double> out;
    for (const json& e : r.events("effect"))
        if (e["file"] == file) out.push_back(e["t"]);
    return out;
}

// When a voice line was asked for: it started then, or it waited from then.
double askedAt(const RunResult& r, const std::string& file) {
    for (const json& e : r.trace)
        if ((e["ev"] == "effect" || e["ev"] == "voice") && e.value("file", "") == file)
            return e["t"];
    ADD_FAILURE() << "never asked for " << file;
    return 0;
}

// Start time of the first scene with this name. When there is none the test is marked failed and 0
// returned, so the caller still runs on.
double sceneStart(const RunResult& r, const std::string& scene) {
    for (const json& e : r.events("scene"))
        if (e["name"] == scene) return e["t"];
    ADD_FAILURE() << "no scene " << scene;
    return 0;
}

// What differs between the styles. `hairPrefix` picks out the style's hair pictures, and `prompts`
// is the complete expected sequence, repeats included.
struct PlayThrough {
    const char* scene;
    const char* hairPrefix;
    const char* combedHair;
    std::set<int> offeredAfterComb;
    const char* lastHair;
    std::vector<std::string> prompts;
};

const std::vector<std::string> kOpeningPrompts = {"hey i wish to have great hairstyle today.mp3",
                                                  "apply the condisner.mp3", "shower plz.mp3",
                                                  "comb the hair.mp3"};

// The styling prompts of a style between the opening and the closing ones.
std::vector<std::string> prompts(std::vector<std::string> styling) {
    // Four opening lines, the styling ones, then two closing ones: one styling prompt makes seven
    // in all, four make ten.
    std::vector<std::string> all = kOpeningPrompts;
    all.insert(all.end(), styling.begin(), styling.end());
    all.insert(all.end(), {"apply hair spray.mp3", "apply the fregrance.mp3"});
    return all;
}

// A play-through to the end, as every style has it: the voice lines in order and time, the
// phases as the dumps the scripts take show them, the end with the panel open.
void expectPlayedToTheEnd(const RunResult& r, const PlayThrough& p) {
    // Greeting 1 s after the salon starts; the conditioner prompt with the first hint at 3.5.
    const double start = sceneStart(r, p.scene);
    auto lines = effectsIn(r, kPrompts);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NEAR(lines[0]["t"].get<double>() - start, 1.0, 1e-6);
    // The prompt is asked for at 3.5 s and waits until the greeting has been heard whole.
    EXPECT_NEAR(askedAt(r, lines[1]["file"]) - start, 3.5, 1e-6);
    std::vector<std::string> files;
    for (const json& e : lines)
        files.push_back(e["file"]);
    EXPECT_EQ(files, p.prompts);

    json conditioned = r.readJson("conditioned.json");
    EXPECT_EQ(cream(conditioned), std::make_pair(255, 10));
    EXPECT_EQ(offered(conditioned), std::set<int>{2});
    json showered = r.readJson("showered.json");
    EXPECT_EQ(cream(showered), std::make_pair(0, 100));
    EXPECT_EQ(offered(showered), std::set<int>{3});
    json combed = r.readJson("combed.json");
    EXPECT_EQ(hairImage(combed, p.hairPrefix), p.combedHair);
    EXPECT_EQ(offered(combed), p.offeredAfterComb);
    EXPECT_EQ(onlyNodeWithImage(combed, "penal_item_3.png")["visible"], true) << "the comb is back";
    EXPECT_EQ(offered(r.readJson("sprayed.json")), (std::set<int>{8, 9, 10, 11, 12}));

    json end = r.readJson("end.json");
    EXPECT_EQ(hairImage(end, p.hairPrefix), p.lastHair);
    EXPECT_EQ(cream(end).second, 255) << "the spray is complete";
    EXPECT_TRUE(offered(end).empty());
    EXPECT_TRUE(panelOpen(end));
    const json fragrance = onlyNodeWithImage(end, "hair_use_tool_8.png");
    EXPECT_EQ(fragrance["x"], 293);
    EXPECT_EQ(fragrance["y"], 794);
    EXPECT_EQ(fragrance["visible"], true);
    const json finish = onlyNodeWithImage(end, "hair_use_tool_13.png");
    EXPECT_EQ(finish["x"], 364);
    EXPECT_EQ(finish["y"], 655);

    // Praise at most once in 5 s; only the closing praise, after the voice hold is cleared,
    // may come sooner.
    auto praise = effectsIn(r, kPraise);
    ASSERT_GE(praise.size(), 2u);
    for (size_t k = 1; k + 1 < praise.size(); ++k)
        EXPECT_GE(praise[k]["t"].get<double>() - praise[k - 1]["t"].get<double>(), 5.0 - 1e-6);
}

TEST_F(HairTest, StyleOnePlaysToItsEnd) {
    RunResult r = play("hair_style1_full.script", {"--scene", "Level_1"});
    expectPlayedToTheEnd(r, {"Level_1",
                             "hair 1_",
                             "hair 1_5.png",
                             {6},
                             "hair 1_12.png",
                             prompts({"put the rubberbands.mp3"})});
    // The comb's four strokes within 5 s earned one compliment.
    const auto taps = times(r, "Fingure hair touch tap.mp3");
    const double band = times(r, "hair pin - rubber band - & spray touch_tap sound.mp3").front();
    int duringComb = 0;
    // Counts compliments from the first stroke up to, but not including, the first band sound, so
    // praise for setting the band is not credited to the comb.
    for (const json& e : effectsIn(r, kPraise))
        duringComb += e["t"].get<double>() >= taps.front() && e["t"].get<double>() < band;
    EXPECT_EQ(duringComb, 1);
}

TEST_F(HairTest, StyleTwoPlaysToItsEndSettingTheOneBlackPinTwiceAtOnePlace) {
    RunResult r = play("hair_style2.script", {"--scene", "Level_2"});
    expectPlayedToTheEnd(r, {"Level_2",
                             "hair 2_",
                             "hair 2_5.png",
                             {},
                             "hair 2_20.png",
                             prompts({"put the rubberbands.mp3", "put the rubberbands.mp3",
                                      "apply Black pin.mp3", "apply Black pin.mp3"})});
    // Two pin prompts and two drag sounds, yet onlyNodeWithImage finds a single pin: the same node
    // is used twice and ends at the same place.
    const json pin = onlyNodeWithImage(r.readJson("pinned.json"), "hair_use_tool_4.png");
    EXPECT_EQ(pin["x"], 358);
    EXPECT_EQ(pin["y"], 676);
    EXPECT_EQ(pin["visible"], true);
    EXPECT_EQ(times(r, "black clip hair pin drag sound.mp3").size(), 2u);
    // After spraying the pin keeps its x and is only hidden, unlike a released tool, which is
    // moved away.
    const json gone = onlyNodeWithImage(r.readJson("sprayed.json"), "hair_use_tool_4.png");
    EXPECT_EQ(gone["x"], 358);
    EXPECT_EQ(gone["visible"], false);
}

TEST_F(HairTest, StyleThreeFromTheTitlePlaysToItsEndWithNoPraiseAtHair19) {
    // No --scene argument here, so the game starts at its splash screen and the script has to walk
    // through the menus; the scene list below proves the route.
    RunResult r = play("hair_road_style3.script");
    expectPlayedToTheEnd(r, {"Level_3",
                             "hair 3_",
                             "hair 3_5.png",
                             {},
                             "hair 3_20.png",
                             prompts({"put the rubberbands.mp3", "put the rubberbands.mp3"})});
    std::vector<std::string> scenes;
    for (const json& e : r.events("scene"))
        scenes.push_back(e["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"SplashScreen", "Main_Screen", "Level_Screen",
                                                "Hair_Level", "Level_3"}));

    // Hair 18 before the last stroke and hair 20 once banded place that stroke's own picture, 19,
    // between the two dumps.
    EXPECT_EQ(hairImage(r.readJson("before_last.json"), "hair 3_"), "hair 3_18.png");
    // The last finger stroke (hair 19) comes after a 5 s pause and earns no compliment.
    const double lastStroke = times(r, "Fingure hair touch tap.mp3").back();
    // The band sound occurs for both bands, so back() picks the second. The window includes both
    // ends, which rules out praise at the very moment of the band as well.
    const double secondBand =
        times(r, "hair pin - rubber band - & spray touch_tap sound.mp3").back();
    for (const json& e : effectsIn(r, kPraise)) {
        const double t = e["t"];
        EXPECT_FALSE(t >= lastStroke && t <= secondBand) << e["file"] << " at " << t;
    }

    json banded = r.readJson("banded.json");
    EXPECT_EQ(hairImage(banded, "hair 3_"), "hair 3_20.png");
    // The tag is back at 0 before spraying, no longer the 100 the shower left, so the spray counts
    // from the start: 250 after 250 events, and 255 when complete.
    EXPECT_EQ(cream(banded).second, 0);
    EXPECT_EQ(offered(banded), std::set<int>{7});
    json sprayed250 = r.readJson("spray250.json");
    EXPECT_EQ(cream(sprayed250).second, 250);
    EXPECT_EQ(offered(sprayed250), std::set<int>{7}) << "250 events do not finish it";
}

TEST_F(HairTest, RubbingCombingAndFingerStrokesFollowTheirRules) {
    RunResult r = play("hair_edges.script", {"--scene", "Level_1"});

    // The dimmed shower and comb did not answer; the shower ran only after the conditioner.
    ASSERT_FALSE(times(r, "Shower.mp3").empty());
    EXPECT_GT(times(r, "Shower.mp3").front(), times(r, "particle_sparkle.mp3").front());
    // The rub sound is throttled: however fast the finger moves, two plays are at least half a
    // second apart.
    auto rubs = times(r, "soap rub.mp3");
    for (size_t k = 1; k < rubs.size(); ++k)
        EXPECT_GE(rubs[k] - rubs[k - 1], 0.5 - 1e-6);

    struct Case {
        const char* dump;
        const char* arrow;
        std::vector<int> tags;
    };
    const Case cases[] = {
        {"comb_two.json", "Arrow_1.png", {100, 100, 10}},   // the comb passes two in one event
        {"comb_lost.json", "Arrow_1.png", {10, 10, 10}},    // leaving the arrow loses them
        {"finger_one.json", "Arrow_2.png", {100, 10, 10}},  // the finger passes one per event
        {"finger_two.json", "Arrow_2.png", {100, 100, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkpoints(r.readJson(c.dump), c.arrow), c.tags) << c.dump;

    // Rubbing adds one per event up to 250 and the next event jumps to 255. Item 1 therefore stays
    // on offer at 250, and item 2 replaces it only on completion.
    json rubbed = r.readJson("rubbed250.json");
    EXPECT_EQ(cream(rubbed).first, 250);
    EXPECT_EQ(offered(rubbed), std::set<int>{1}) << "250 events do not finish it";
    EXPECT_EQ(onlyNodeWithImage(rubbed, "penal_item_1.png")["visible"], true)
        << "released into the panel";
    json conditioned = r.readJson("conditioned.json");
    EXPECT_EQ(cream(conditioned), std::make_pair(255, 10)) << "the 251st event completes it";
    EXPECT_EQ(offered(conditioned), std::set<int>{2});
    // A stroke that leaves the arrow does not advance the hair: it is still at picture 1, while
    // finished combing reaches picture 5.
    EXPECT_EQ(hairImage(r.readJson("comb_lost.json"), "hair 1_"), "hair 1_1.png");

    // Lifting the finger mid-stroke replays the hint on the second arrow.
    json hint = r.readJson("hint_again.json");
    // The children are copied out because the node is a temporary. If it has none, the copy is
    // null, the loop does nothing and the expectation below fails.
    const json hand = onlyNodeWithImage(hint, "Arrow_2.png")["children"];
    bool replayed = false;
    // A hand that is merely present does not count; it must be visible and have exactly one
    // action.
    for (const json& child : hand)
        replayed = replayed || (child["image"] == "hand_indigation.png" &&
                                child["visible"] == true && child["actions"] == 1);
    EXPECT_TRUE(replayed);
}

TEST_F(HairTest, ATouchTheSystemCancelsEndsLikeARelease) {
    RunResult r = play("hair_cancel.script", {"--scene", "Level_1"});
    json cancelled = r.readJson("cancelled.json");
    EXPECT_EQ(onlyNodeWithImage(cancelled, "penal_item_1.png")["visible"], true);
    const json held = onlyNodeWithImage(cancelled, "hair_use_tool_1.png");
    EXPECT_EQ(held["visible"], false);
    EXPECT_GE(held["x"].get<float>(), kParked);
    // "effects" events carry an operation on the sounds, such as stop, and are separate from the
    // "effect" events that record each sound played.
    auto stops = r.events("effects");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.front()["op"], "stop") << "the release rule silences the rub";

    // The lock came off: the conditioner is picked again and the rubbing goes on from 2.
    EXPECT_EQ(times(r, "Play Button_2.mp3").size(), 2u);
    json again = r.readJson("picked_again.json");
    // The count survives the cancelled touch: it stood at 2 and one more rub makes 3, where a
    // restart would show 1.
    EXPECT_EQ(cream(again).first, 3);
    EXPECT_EQ(onlyNodeWithImage(again, "hair_use_tool_1.png")["visible"], true);
}

// --- Voice lines and hints, as a child meets them ----------------------------------------------

const std::set<std::string> kVoiceLines = [] {
    std::set<std::string> all = kPrompts;
    all.insert(kPraise.begin(), kPraise.end());
    all.insert("wow good fregrance.mp3");
    return all;
}();

double lengthOf(const std::string& pack, const std::string& file) {
    const std::optional<double> length =
        soundLengthOfFile((std::filesystem::path(pack) / file).string());
    EXPECT_TRUE(length) << file;
    return length.value_or(0);
}

// The pointing hand of the scene itself (the arrows carry hands of their own).
json sceneHand(const json& dump) {
    for (const char* style : {"Level_1", "Level_2", "Level_3"})
        for (const json& layer : nodesOfClass(dump, style))
            for (const json& child : layer["children"])
                if (child["image"] == "hand_indigation.png") return child;
    ADD_FAILURE() << "no pointing hand";
    return json::object();
}

bool handShown(const json& hand) {
    return hand.value("visible", false) && hand.value("actions", 0) == 1 &&
           hand.value("x", 0.0f) < kParked;
}

struct VoicePlay {
    const char* script;
    std::vector<std::string> extra;
};

// Every voice line that starts is heard to its end, and the next starts only after it.
TEST_F(HairTest, InChildLikePlaysEveryVoiceLineIsHeardWholeAndAlone) {
    const VoicePlay plays[] = {
        {"hair_style1_full.script", {"--scene", "Level_1"}},
        {"hair_style2.script", {"--scene", "Level_2"}},
        {"hair_road_style3.script", {}},
        {"hair_band_prompt_taps.script", {"--scene", "Level_2"}},
        {"hair_hint_again.script", {"--scene", "Level_1"}},
    };
    for (const VoicePlay& p : plays) {
        SCOPED_TRACE(p.script);
        RunResult r = play(p.script, p.extra);
        struct Line {
            std::string file;
            double start, end;
        };
        std::vector<Line> lines;
        for (const json& e : r.events("effect"))
            if (kVoiceLines.contains(e["file"]))
                lines.push_back(
                    {e["file"], e["t"], e["t"].get<double>() + lengthOf(assetPack(), e["file"])});
        ASSERT_GE(lines.size(), 4u);
        for (size_t k = 1; k < lines.size(); ++k)
            EXPECT_GE(lines[k].start, lines[k - 1].end - 1e-6)
                << lines[k].file << " starts over " << lines[k - 1].file;
        // A stop of all effects while a line plays must have spared it, and say what it cut.
        for (const json& stop : r.events("effects")) {
            if (stop["op"] != "stop") continue;
            const double t = stop["t"];
            for (const Line& line : lines) {
                if (t < line.start || t >= line.end - 1e-6) continue;
                ASSERT_TRUE(stop.contains("stopped")) << "a stop at " << t << " cut " << line.file;
                for (const json& cut : stop["stopped"])
                    EXPECT_NE(cut, line.file) << "cut at " << t;
            }
        }
        for (const json& stop : r.events("effect-stop"))
            EXPECT_FALSE(kVoiceLines.contains(stop["file"]) && stop["why"] != "scene left")
                << stop.dump();
    }
}

TEST_F(HairTest, TappingTheHairWhileABandIsOfferedDoesNotRestartItsPrompt) {
    RunResult r = play("hair_band_prompt_taps.script", {"--scene", "Level_2"});
    const std::string prompt = "put the rubberbands.mp3";
    const std::vector<double> starts = times(r, prompt);
    ASSERT_GE(starts.size(), 2u) << "the taps ask for the prompt again once it has ended";
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_GE(starts[k] - starts[k - 1], lengthOf(assetPack(), prompt) - 1e-6);
}

TEST_F(HairTest, AHintComesBackSixSecondsAfterAToolIsPutDownAndTheCombHasAHand) {
    RunResult r = play("hair_hint_again.script", {"--scene", "Level_1"});
    EXPECT_FALSE(handShown(sceneHand(r.readJson("idle_5.json"))));
    EXPECT_TRUE(handShown(sceneHand(r.readJson("idle_6.json"))));
    // The conditioner was put down 3.55 s after the start; its prompt is asked for again at 9.55.
    bool askedAgain = false;
    for (const json& e : r.trace)
        askedAgain = askedAgain || ((e["ev"] == "effect" || e["ev"] == "voice") &&
                                    e.value("file", "") == "apply the condisner.mp3" &&
                                    std::abs(e["t"].get<double>() - (3.55 + 6)) < 0.05);
    EXPECT_TRUE(askedAgain);

    // The comb step: the hand leads from the comb in the panel to the first stroke.
    const json comb = sceneHand(r.readJson("comb_step.json"));
    EXPECT_TRUE(handShown(comb));
    const json again = sceneHand(r.readJson("comb_again.json"));
    EXPECT_TRUE(handShown(again));
    EXPECT_GE(times(r, "comb the hair.mp3").size(), 2u) << "the comb's prompt came back";
}

// How much a 5 x 5 patch around (x, y) changed between two frames, as the mean sum of the
// colour channels' differences (0 to 765).
double patchChange(const Picture& a, const Picture& b, int x, int y) {
    double sum = 0;
    int n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            if (!a.contains(x + dx, y + dy)) continue;
            const uint8_t* pa = a.at(x + dx, y + dy);
            const uint8_t* pb = b.at(x + dx, y + dy);
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(pa[c]) - int(pb[c]));
            ++n;
        }
    return n ? sum / n : 0;
}

// The frame a tool first shows in the hand against the frame before: at the point where the
// tool acts, the tool is drawn (its working end, or the water or mist it throws there).
TEST_F(HairTest, EachHeldToolIsDrawnOverThePointWhereItActs) {
    RunResult r = play("hair_held_tools.script", {"--scene", "Level_1"});
    struct Case {
        int item;
        Vec2Like finger;
        Vec2Like at;
        bool drawn;
    };
    const Case cases[] = {
        {1, {480, 380}, {-40, 70}, true},   // the conditioner's nozzle
        {2, {560, 400}, {-125, 1}, true},   // where the shower washes
        {3, {400, 500}, {-80, 70}, true},   // the comb's teeth, at the contact marker
        {3, {400, 500}, {-27, 73}, true},   // and where they pass the arrow's checkpoints
        {3, {400, 500}, {-80, 58}, false},  // the teeth end there: nothing of the comb below
        {7, {430, 560}, {-40, 70}, true},   // where the spray lands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item));
        const Picture before = readPng(r.dir / ("pre_" + std::to_string(c.item) + ".png"));
        const Picture held = readPng(r.dir / ("held_" + std::to_string(c.item) + ".png"));
        ASSERT_EQ(before.width, 768);
        ASSERT_EQ(held.width, 768);
        const double change =
            patchChange(before, held, int(c.finger.x + c.at.x), int(c.finger.y + c.at.y));
        if (c.drawn)
            EXPECT_GT(change, 60.0) << "at " << c.at.x << ", " << c.at.y;
        else
            EXPECT_LT(change, 20.0) << "at " << c.at.x << ", " << c.at.y;
    }
}

}  // namespace
}  // namespace lumi::test
