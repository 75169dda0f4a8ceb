/*
 * Checks where the game's log lines end up. Each run is looked at twice: its stderr text is what a
 * person at the console sees, and the log events of its trace are the full record. Debug lines
 * must be in the trace in any case and on the console only with --verbose, while warnings must be
 * in both.
 */
#include <gtest/gtest.h>

#include "GameScenario.hpp"

namespace lumi::test {
namespace {

using ConsoleTest = GameScenarioTest;

// Looks for the text anywhere in a line, because the trace holds it without the [bridge] prefix
// that the console shows.
bool traceHasLog(const RunResult& r, const std::string& text) {
    for (const auto& e : r.events("log"))
        if (e["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

// The console is for whoever sits at the machine: the game's debug lines go to the trace, and
// to the console only when asked for.
TEST_F(ConsoleTest, DebugLinesReachTheConsoleOnlyWhenVerbose) {
    const std::string adLine = "[bridge] Show Applovin FullAd";
    RunResult quiet = play("console_quiet.script", {"--scene", "Level_Screen"});
    EXPECT_EQ(quiet.stderrText.find(adLine), std::string::npos) << quiet.stderrText;
    EXPECT_EQ(quiet.stderrText.find("[main]"), std::string::npos) << quiet.stderrText;
    EXPECT_TRUE(traceHasLog(quiet, "Show Applovin FullAd"));

    RunResult verbose = play("console_quiet.script", {"--scene", "Level_Screen", "--verbose"});
    EXPECT_NE(verbose.stderrText.find(adLine), std::string::npos) << verbose.stderrText;
    EXPECT_TRUE(traceHasLog(verbose, "Show Applovin FullAd"));
}

TEST_F(ConsoleTest, WarningsReachTheConsoleAndTheTraceWithTheirLevel) {
    // A pack without any pictures makes the game warn about missing images. The folder may be left
    // from an earlier run, which create_directories accepts.
    auto emptyPack = std::filesystem::temp_directory_path() / "lumi-console-test-empty-pack";
    std::filesystem::create_directories(emptyPack);
    RunResult r = runScript(LUMI_GAME_RUNNER, scenario("console_quiet.script"),
                            {"--scene", "Level_Screen", "--assets", emptyPack.string()});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("lumivelle: missing image: "), std::string::npos) << r.stderrText;
    bool warned = false;
    for (const auto& e : r.events("log"))
        warned |= e.value("level", "") == "warning" &&
                  e["text"].get<std::string>().rfind("missing image: ", 0) == 0;
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace lumi::test
