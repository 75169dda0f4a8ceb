/*
 * Checks the hue arithmetic behind the colour slider, from single colours to whole pictures to the
 * slider's rainbow. Known colours fix the hue scale, then turned colours show that the hue matrix
 * adds its angle to the hue. Small RGBA pictures check how pixels are weighted and when a picture
 * has no hue at all. The last test combines these: a red turned by the slider's angle plus an
 * item's hue has to land near the item's own turned colour.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "makeup/SpriteWithHue.hpp"

namespace {

constexpr double kPi = std::numbers::pi;

double degrees(double radians) {
    return radians * 180 / kPi;
}

// The smaller angle between two hues, in degrees.
double apart(double a, double b) {
    // The remainder brings the difference into -pi..pi, so hues of 179 and -179 degrees are 2
    // apart, not 358.
    return std::abs(degrees(std::remainder(a - b, 2 * kPi)));
}

TEST(ColourHue, AnglesAboutTheGreyAxisThatTheHueMatrixTurns) {
    struct Case {
        float r, g, b;
        double expected;  // degrees
    };
    // Hues are signed, so blue is -120 rather than 240. Greys and black give 0, and a pale red has
    // the same hue as a full one.
    const Case cases[] = {
        {1, 0, 0, 0},   {1, 1, 0, 60},         {0, 1, 0, 120},     {0, 1, 1, 180}, {0, 0, 1, -120},
        {1, 0, 1, -60}, {0.5f, 0.5f, 0.5f, 0}, {1, 0.5f, 0.5f, 0}, {0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(degrees(colourHue(c.r, c.g, c.b)), c.expected, 1e-4)
            << c.r << " " << c.g << " " << c.b;

    // Turning a colour that stays inside 0..1 adds the angle to its hue, in either direction.
    const float colours[][3] = {{0.8f, 0.5f, 0.4f}, {0.4f, 0.6f, 0.7f}, {0.55f, 0.45f, 0.6f}};
    // The sum may leave -180..180, hence the comparison through apart: the third colour, near -79
    // degrees, turned by -2.5 radians (-143) reaches -222, which is the same hue as 138.
    for (const auto& colour : colours)
        for (float angle : {-2.5f, -1.0f, 0.3f, 1.7f, 3.0f}) {
            ColorMatrix m;
            hueMatrix(m, angle);
            float out[3];
            turnColour(m, colour, out);
            EXPECT_LT(apart(colourHue(out[0], out[1], out[2]),
                            colourHue(colour[0], colour[1], colour[2]) + angle),
                      0.01)
                << angle;
        }
}

TEST(ColourHue, APicturesHueIsItsColoursWeightedByChromaAndCoverage) {
    auto picture = [](std::initializer_list<std::array<uint8_t, 4>> pixels) {
        std::vector<uint8_t> rgba;
        for (const auto& p : pixels)
            rgba.insert(rgba.end(), p.begin(), p.end());
        return rgba;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> rgba;
        bool coloured;
        double expected;  // degrees
    };
    // Each pixel pulls towards its hue with its chroma times its alpha. In the last case red pulls
    // 128 at 0 degrees and green 64 at 120, so the sum is (96, 55.4), an angle of 30 degrees.
    // Yellow lies opposite blue and only shortens the blue sum, and the transparent pixel in the
    // outline case adds nothing.
    const Case cases[] = {
        {"empty", {}, false, 0},
        {"grey, white and black",
         picture({{128, 128, 128, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}), false, 0},
        {"a colour nobody sees", picture({{255, 0, 0, 0}}), false, 0},
        {"green with a grey outline",
         picture({{0, 255, 0, 255}, {90, 58, 94, 0}, {128, 128, 128, 255}}), true, 120},
        {"much blue, a little yellow",
         picture({{0, 0, 255, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}}), true, -120},
        {"red and blue meet at magenta", picture({{255, 0, 0, 255}, {0, 0, 255, 255}}), true, -60},
        {"a half-covered red counts half", picture({{255, 0, 0, 128}, {0, 255, 0, 64}}), true,
         degrees(std::atan2(std::sqrt(3.0) * 64, 2 * 128 - 64))},
    };
    for (const Case& c : cases) {
        const std::optional<float> hue = pictureHue(c.rgba);
        ASSERT_EQ(hue.has_value(), c.coloured) << c.what;
        if (hue) {
            EXPECT_NEAR(degrees(*hue), c.expected, 0.5) << c.what;
        }
    }
}

// The colour slider's rule: its rainbow starts at red and turns as a hue layer turns, and it is
// drawn turned by the item's hue, so under the thumb at every value it shows the colour the item
// takes there, clipping included.
TEST(ColourHue, TheRainbowTurnedByTheItemsHueShowsTheItemsColourAtEveryValue) {
    // Equal green and blue put its hue at 0, so turning it by the item's hue alone already gives
    // the item's hue.
    const float track[3] = {1.0f, 0.45f, 0.45f};  // its red
    const float items[][3] = {
        {1.0f, 0.435f, 0.659f},   {0.710f, 0.612f, 1.0f}, {0.435f, 0.890f, 0.757f},
        {0.498f, 0.784f, 1.0f},   {1.0f, 0.827f, 0.431f}, {1.0f, 0.541f, 0.420f},
        {0.545f, 0.341f, 0.231f}, {0.30f, 0.80f, 0.60f},  {0.85f, 0.45f, 0.85f},
        {0.2f, 0.1f, 0.6f},
    };
    for (const auto& item : items) {
        const float itemHue = colourHue(item[0], item[1], item[2]);
        for (int step = 0; step <= 20; ++step) {
            const float turn = float(2 * kPi * step / 20);
            ColorMatrix atValue, underThumb;
            hueMatrix(atValue, turn);
            hueMatrix(underThumb, turn + itemHue);
            float taken[3], shown[3];
            turnColour(atValue, item, taken);
            turnColour(underThumb, track, shown);
            // Clipped channels shift the hue of a strong colour, and differently for the item and
            // the track, so the two agree only within 20 degrees.
            EXPECT_LE(apart(colourHue(taken[0], taken[1], taken[2]),
                            colourHue(shown[0], shown[1], shown[2])),
                      20)
                << item[0] << " " << item[1] << " " << item[2] << " at " << step / 20.0;
        }
    }
}

}  // namespace
