// The painting scene's brush against the nail it paints: a child covers a nail in a few strokes.
#include <gtest/gtest.h>

#include "GameScenario.hpp"
#include "Picture.hpp"

namespace lumi::test {
namespace {

namespace fs = std::filesystem;

using BrushCoverageTest = GameScenarioTest;

// Five vertical strokes, one per fifth of the nail's width, cover nine tenths of the nail. The
// plain cut picture holds the canvas alone; the blank nail of the same shape says which of its
// pixels belong to the nail.
TEST_F(BrushCoverageTest, FiveStrokesCoverTheNail) {
    RunResult r = runScript(LUMI_GAME_RUNNER, scenario("nails_cover.script"),
                            {"--scene", "Nail_Color", "--assets", assetPack()});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    Picture painted = readPng(r.data() / "PhotoMain_1.png");
    Picture blank = readPng(fs::path(assetPack()) / "Nail_Whilte_Color_8.png");
    ASSERT_GT(blank.width, 0);
    ASSERT_EQ(painted.width, blank.width);
    ASSERT_EQ(painted.height, blank.height);

    int nail = 0, covered = 0;
    for (int y = 0; y < blank.height; ++y)
        for (int x = 0; x < blank.width; ++x) {
            if (blank.at(x, y)[3] < 250) continue;
            ++nail;
            // Mostly the first colour (255, 0, 90): far from the blank nail's near-white.
            const uint8_t* c = painted.at(x, y);
            covered += c[3] >= 200 && c[0] >= 200 && c[1] <= 90 && c[2] <= 150;
        }
    ASSERT_GT(nail, blank.width * blank.height / 2);
    EXPECT_GE(covered, nail * 9 / 10) << covered * 100 / nail << " % of the nail painted";
}

}  // namespace
}  // namespace lumi::test
