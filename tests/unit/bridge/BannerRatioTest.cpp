#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "bridge/CommanBridge.hpp"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A banner's height is outside input (the host's or the plug-in's): only a height that leaves at
// least half of a real window gives a ratio.
TEST(BannerRatioTest, LeavesRoomAboveABannerOrGivesNothing) {
    struct Case {
        float height;
        float window;
        std::optional<float> ratio;
    } cases[] = {
        {.height = 0, .window = 1024, .ratio = 1.0f},
        {.height = 100, .window = 1000, .ratio = 0.9f},
        {.height = 512, .window = 1024, .ratio = 0.5f},  // half the window: still a layout
        {.height = 513, .window = 1024, .ratio = std::nullopt},
        {.height = 1024, .window = 1024, .ratio = std::nullopt},
        {.height = -50, .window = 1024, .ratio = std::nullopt},  // would stretch the scene
        {.height = -0.0f, .window = 1024, .ratio = 1.0f},
        {.height = kNaN, .window = 1024, .ratio = std::nullopt},
        {.height = kInf, .window = 1024, .ratio = std::nullopt},
        {.height = 50, .window = 0, .ratio = std::nullopt},  // no window size known yet
        {.height = 50, .window = -1024, .ratio = std::nullopt},
        {.height = 50, .window = kNaN, .ratio = std::nullopt},
        {.height = 50, .window = kInf, .ratio = std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << ", window " << c.window);
        std::optional<float> ratio = bannerRatio(c.height, c.window);
        ASSERT_EQ(ratio.has_value(), c.ratio.has_value());
        if (ratio) {
            EXPECT_FLOAT_EQ(*ratio, *c.ratio);
        }
    }
}

}  // namespace
