#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "RunnerHarness.hpp"

namespace lumi::test {

// Plays the scenario scripts of tests/scenarios through the game (with its test-only panel
// scene) on the generated asset pack, or the pack named by LUMI_ASSETS.
class GameScenarioTest : public ::testing::Test {
  protected:
    static std::string assetPack() {
        if (const char* env = std::getenv("LUMI_ASSETS"); env && *env) return env;
        return LUMI_ASSET_PACK;
    }

    static std::string scenario(const std::string& name) {
        std::ifstream in(std::filesystem::path(LUMI_SCENARIO_DIR) / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(assetPack()) / "mainscreen_bg.png"))
            GTEST_FAIL() << "no asset pack at " << assetPack();
    }

    RunResult play(const std::string& scriptName, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--assets", assetPack()});
        RunResult r = runScript(LUMI_GAME_RUNNER, scenario(scriptName), extra);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return r;
    }
};

}  // namespace lumi::test
