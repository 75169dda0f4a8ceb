#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameScenario.hpp"

namespace lumi::test {
namespace {

namespace fs = std::filesystem;

using MonkeyTest = GameScenarioTest;

// An event without an "ev" key reads as "" and is kept.
std::vector<nlohmann::json> withoutLogs(const std::vector<nlohmann::json>& trace) {
    std::vector<nlohmann::json> out;
    for (const auto& e : trace)
        if (e.value("ev", "") != "log") out.push_back(e);
    return out;
}

// Three simulated minutes of random play from the title, the choosers and three activities: no
// crash, no sanitizer report (the test runs under ASan too), no state with input off and nothing
// moving.
TEST_F(MonkeyTest, RandomPlayNeverCrashesOrFreezes) {
    struct Case {
        uint32_t seed;
        const char* scene;
    };
    const Case cases[] = {{11, ""},         {12, "Level_Screen"}, {13, "Hair_Level"},
                          {14, "Hair_Spa"}, {15, "Makup_up"},     {16, "Hand_Decoration"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        std::vector<std::string> args = {"--monkey", "180",      "--seed", std::to_string(c.seed),
                                         "--assets", assetPack()};
        // Seed 11 has an empty scene, so it passes no --scene.
        if (*c.scene) args.insert(args.end(), {"--scene", c.scene});
        RunResult r = runScript(LUMI_GAME_RUNNER, "", args);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_NE(r.stderrText.find("0 freezes"), std::string::npos) << r.stderrText;
    }
}

TEST_F(MonkeyTest, ItsLogReplaysTheRunExactly) {
    RunResult played = runScript(LUMI_GAME_RUNNER, "",
                                 {"--monkey", "30", "--seed", "7", "--monkey-log", "monkey.script",
                                  "--assets", assetPack()});
    ASSERT_EQ(played.exitCode, 0) << played.stderrText;
    std::ifstream in(played.dir / "monkey.script");
    std::stringstream log;
    log << in.rdbuf();
    ASSERT_TRUE(log.str().starts_with("# replay: --seed 7 ")) << log.str();

    RunResult replayed =
        runScript(LUMI_GAME_RUNNER, log.str(), {"--seed", "7", "--assets", assetPack()});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.stderrText;
    auto a = withoutLogs(played.trace), b = withoutLogs(replayed.trace);
    // Two empty traces would compare equal, so at least four events are required first.
    ASSERT_GT(a.size(), 3u);
    EXPECT_EQ(a, b);
}

// The child model in family mode: taps, holds of 0.3 to 4 s, drags and bursts of fast taps, from
// every scene, 93 simulated minutes in all (one ctest case per start, so they run side by side).
// The gates it meets let nothing out: no URL, no share sheet, no "leave" that passed.
struct ChildStart {
    uint32_t seed;
    const char* scene;
};

void PrintTo(const ChildStart& c, std::ostream* os) {
    *os << "seed " << c.seed << " from " << (*c.scene ? c.scene : "the splash");
}

class FamilyChildTest : public GameScenarioTest,
                        public ::testing::WithParamInterface<ChildStart> {};

TEST_P(FamilyChildTest, NothingLeavesTheGame) {
    const ChildStart& c = GetParam();
    std::vector<std::string> args = {
        "--family", "--monkey", "400", "--seed", std::to_string(c.seed), "--assets", assetPack()};
    if (*c.scene) args.insert(args.end(), {"--scene", c.scene});
    RunResult r = runScript(LUMI_GAME_RUNNER, "", args);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("0 freezes"), std::string::npos) << r.stderrText;
    EXPECT_TRUE(r.events("url").empty()) << r.events("url").front();
    for (const auto& h : r.events("host"))
        EXPECT_NE(h["method"], "sharePhoto") << h;
    for (const auto& e : r.events("leave"))
        EXPECT_EQ(e["passed"], false) << e;
}

INSTANTIATE_TEST_SUITE_P(
    EveryScene, FamilyChildTest,
    ::testing::Values(ChildStart{21, ""}, ChildStart{22, "Main_Screen"},
                      ChildStart{23, "Level_Screen"}, ChildStart{24, "Hair_Level"},
                      ChildStart{25, "Level_1"}, ChildStart{26, "Level_2"},
                      ChildStart{27, "Level_3"}, ChildStart{28, "Hair_Spa"},
                      ChildStart{29, "Makup_up"}, ChildStart{30, "Dress_up"},
                      ChildStart{31, "Hand_Decoration"}, ChildStart{32, "Leg_Decoration"},
                      ChildStart{33, "Nail_Color"}, ChildStart{34, "LegNail_Color"}),
    [](const auto& info) {
        return std::string(*info.param.scene ? info.param.scene : "Splash") + "_" +
               std::to_string(info.param.seed);
    });

}  // namespace
}  // namespace lumi::test
