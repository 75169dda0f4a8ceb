/*
 * Checks the nail painting helpers as plain functions of their arguments, without a scene or a
 * fixture. The brush tests compare stamp points by their distance along a drag and by where the
 * drag starts. The others cover the position and scaling of a dragged sticker and the colours
 * looked up in the two palette tables.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nails/NailPaint.hpp"

using namespace lumi;

namespace {

constexpr Size kNail{253, 639};

TEST(NailPaintTest, BrushLeavesADotEveryThreeUnitsFromOneUnitAfterThePreviousPoint) {
    struct Case {
        Vec2 step;  // exact lengths: axis steps and a 6-8-10 diagonal
        std::vector<float> dots;
    };
    // Dots sit at 1, 4, 7 and so on, but one is left only when a full three units were covered, so
    // the count is the length divided by three, rounded down: 2.99 gives none, and 10 gives three,
    // with no dot at its end point.
    const Case cases[] = {
        {{2, 0}, {}},        {{0, 2.5f}, {}},      {{2.99f, 0}, {}},          {{0, 3.5f}, {1}},
        {{6, 8}, {1, 4, 7}}, {{0, 11}, {1, 4, 7}}, {{-12, 0}, {1, 4, 7, 10}},
    };
    const Vec2 from{50, 60};
    for (const Case& c : cases) {
        const float length = std::hypot(c.step.x, c.step.y);
        auto dots = brushStampPoints(from, {from.x + c.step.x, from.y + c.step.y}, kNail);
        ASSERT_EQ(dots.size(), c.dots.size()) << "length " << length;
        for (size_t i = 0; i < dots.size(); ++i) {
            EXPECT_NEAR(dots[i].x, from.x + c.step.x / length * c.dots[i], 1e-3) << length;
            EXPECT_NEAR(dots[i].y, from.y + c.step.y / length * c.dots[i], 1e-3) << length;
        }
    }
}

TEST(NailPaintTest, OnlyTheSegmentStartIsTestedAgainstTheNail) {
    // Starting outside (or on an edge) paints nothing, even when the segment enters the nail.
    for (Vec2 outside :
         {Vec2{-5, 100}, Vec2{0, 100}, Vec2{253, 100}, Vec2{100, 639}, Vec2{100, -1}}) {
        EXPECT_TRUE(brushStampPoints(outside, {120, 120}, kNail).empty())
            << outside.x << "," << outside.y;
    }
    // Starting inside, the whole segment is stamped, also the part beyond the nail.
    auto dots = brushStampPoints({250, 100}, {260, 100}, kNail);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_FLOAT_EQ(dots.back().x, 257);
}

TEST(NailPaintTest, DraggedStickerFloatsSixtyUnitsAboveTheFingerWithinItsBounds) {
    struct Case {
        Vec2 finger, sticker;
    };
    // The finger's y plus 60 is clamped: 100 gives 160, raised to 300, and 1000 gives 1060,
    // lowered to 950. x has no offset, only limits, here 80 and 690.
    const Case cases[] = {
        {{40, 100}, {80, 300}},
        {{400, 500}, {400, 560}},
        {{760, 1000}, {690, 950}},
    };
    for (const Case& c : cases) {
        Vec2 p = stickerDragPosition(c.finger, 1, 1);
        EXPECT_FLOAT_EQ(p.x, c.sticker.x);
        EXPECT_FLOAT_EQ(p.y, c.sticker.y);
    }
}

TEST(NailPaintTest, StickerScaleLimitsAndRates) {
    EXPECT_FLOAT_EQ(stickerMaxScale(1, 1), 1.5f);
    EXPECT_FLOAT_EQ(stickerMinScale(1, 1), 0.75f);
    // Both times work out at six seconds per unit of scale, growing or shrinking: 0.5 * 6 = 3 and
    // 0.75 * 6 = 4.5.
    EXPECT_FLOAT_EQ(stickerScaleSeconds(1.0f, 1.5f, 1), 3.0f);
    EXPECT_FLOAT_EQ(stickerScaleSeconds(1.5f, 0.75f, 1), 4.5f);
}

TEST(NailPaintTest, PaletteRowsGiveTheColourItemsAndNothingOutsideThem) {
    EXPECT_EQ(paletteColour(color_Code2, 1), (Color3B{255, 0, 90}));
    EXPECT_EQ(paletteColour(color_Code2, 3), (Color3B{255, 30, 200}));
    EXPECT_EQ(paletteColour(color_Code, 10), (Color3B{158, 233, 13}));
    for (int item = 1; item <= 10; ++item)
        EXPECT_EQ(paletteColour(color_Code, item), paletteColour(color_Code2, item));
    // Items count from 1, and an item off either end gives black.
    EXPECT_EQ(paletteColour(color_Code2, 0), (Color3B{0, 0, 0}));
    EXPECT_EQ(paletteColour(color_Code2, 11), (Color3B{0, 0, 0}));
    EXPECT_EQ(paletteColour(color_Code2, -7), (Color3B{0, 0, 0}));
}

}  // namespace
