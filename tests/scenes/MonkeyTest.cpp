/*
 * Runs the game runner on seeded random input and checks that it ends with exit code 0 and reports
 * no freezes. A second test has one run log its input as a script, feeds that script to a new run
 * with the same seed and compares the two traces. Both go through runScript, whose RunResult
 * carries the exit code, stderr text, trace and directory the checks read.
 */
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

}  // namespace
}  // namespace lumi::test
