#include <gtest/gtest.h>

#include <map>

#include "GameScenario.hpp"

namespace lumi::test {
namespace {

using SceneAudioTest = GameScenarioTest;
using nlohmann::json;

// The looping effects still sounding at the end of a run, by the trace: a loop ends with a stop
// of all effects or a stop of its own.
std::map<std::string, int> loopsLeft(const RunResult& r) {
    std::map<std::string, int> loops;
    for (const json& e : r.trace) {
        if (e["ev"] == "effect" && e["loop"] == true) ++loops[e["file"]];
        if (e["ev"] == "effects" && e["op"] == "stop") loops.clear();
        if (e["ev"] == "effect-stop" && loops[e["file"]] > 0) --loops[e["file"]];
    }
    std::erase_if(loops, [](const auto& entry) { return entry.second == 0; });
    return loops;
}

struct BackWithShower {
    const char* script;
    const char* scene;
};

TEST_F(SceneAudioTest, BackWhileTheShowerIsHeldLeavesNoLoopingSoundBehind) {
    for (const BackWithShower& c : {BackWithShower{"hair_shower_back.script", "Level_1"},
                                    BackWithShower{"spa_shower_back.script", "Hair_Spa"}}) {
        SCOPED_TRACE(c.script);
        RunResult r = play(c.script, {"--scene", c.scene});
        auto scenes = r.events("scene");
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(scenes.back()["name"], "Level_Screen") << "the back key left the scene";
        bool looped = false;
        for (const json& e : r.events("effect"))
            looped = looped || (e["file"] == "Shower.mp3" && e["loop"] == true);
        EXPECT_TRUE(looped) << "the shower was held";
        EXPECT_TRUE(loopsLeft(r).empty()) << json(loopsLeft(r)).dump();
    }
}

}  // namespace
}  // namespace lumi::test
