// The colour slider against the pack: for every colourable category of makeup and dress-up and
// every item, the rainbow of the track and of the progress bar, turned by the item's hue as the
// scenes turn it, shows under the thumb the colour the item takes at that value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "makeup/SpriteWithHue.hpp"
#include "platform/render/Png.hpp"
#include "unit/assets/Pack.hpp"

namespace {

constexpr double kPi = std::numbers::pi;

lumi::Image picture(const std::string& name) {
    lumi::Image image;
    std::string reason;
    EXPECT_TRUE(lumi::decodePngFile((lumi::test::packDir() / name).string(), false, image, reason))
        << name << ": " << reason;
    return image;
}

// The smaller angle between two hues, in degrees.
double apart(double a, double b) {
    return std::abs(std::remainder(a - b, 2 * kPi)) * 180 / kPi;
}

// The hue of `rgba` drawn through the hue matrix of `angle`, channels clipped as drawing does.
float turnedHue(const std::vector<uint8_t>& rgba, float angle) {
    ColorMatrix m;
    hueMatrix(m, angle);
    std::vector<uint8_t> turned(rgba);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i + 3] == 0) continue;
        const float in[3] = {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
        float out[3];
        turnColour(m, in, out);
        for (int c = 0; c < 3; ++c)
            turned[i + size_t(c)] = uint8_t(std::lround(out[c] * 255));
    }
    return pictureHue(turned).value_or(0.0f);
}

// The colour of a slider picture under the thumb at `value`: its middle row, inside its outline.
float rainbowAt(const lumi::Image& bar, double value, float turn) {
    const int x = std::clamp(int(std::lround(value * bar.width)), 5, bar.width - 6);
    const uint8_t* p = &bar.rgba[(size_t(bar.height / 2) * bar.width + x) * 4];
    ColorMatrix m;
    hueMatrix(m, turn);
    const float in[3] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    float out[3];
    turnColour(m, in, out);
    return colourHue(out[0], out[1], out[2]);
}

TEST(SliderColour, UnderTheThumbTheColourTheItemTakesForEveryCategoryAndItem) {
    ASSERT_FALSE(lumi::test::packDir().empty());
    const lumi::Image track = picture("Color_Changes_Panle_img.png");
    const lumi::Image progress = picture("Color_Changes_Panle1_img.png");
    ASSERT_GT(track.width, 12);
    ASSERT_GT(progress.width, 12);
    struct Scene {
        const char* pattern;
        int categories;  // the ones the slider colours (the makeup's eye liner has none)
    };
    for (const Scene& scene :
         {Scene{"makeup_use_item_%d_%d.png", 10}, Scene{"P2_char_item_%d_%d.png", 8}})
        for (int c = 1; c <= scene.categories; ++c)
            for (int i = 0; i <= 10; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, scene.pattern, c, i);
                const lumi::Image item = picture(name);
                const std::optional<float> hue = pictureHue(item.rgba);
                if (!hue) continue;  // nothing to colour: no promise to keep
                for (int step = 0; step <= 8; ++step) {
                    const double value = step / 8.0;
                    const float taken = turnedHue(item.rgba, float(2 * kPi * value));
                    EXPECT_LE(apart(rainbowAt(track, value, *hue), taken), 20)
                        << name << " at " << value << ": the track";
                    EXPECT_LE(apart(rainbowAt(progress, value, *hue), taken), 20)
                        << name << " at " << value << ": the progress bar";
                }
            }
}

}  // namespace
