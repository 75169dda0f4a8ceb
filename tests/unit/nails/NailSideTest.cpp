/*
 * Runs one parameterised test over a table of hand and foot cases, checking that a nail's image
 * names and crop anchor agree with its shape. Each case stores a shape in the global Nail_int,
 * fetches the side's table and passes it to the lookup functions. The hand takes its shape from
 * that global, while the foot has a fixed one. Because the global outlives a test, the fixture
 * puts it back to 8 afterwards.
 */
#include <gtest/gtest.h>

#include "nails/NailSide.hpp"

namespace {

struct SideCase {
    const char* label;
    NailSide side;
    int32_t shape;  // stored in Nail_int before the call
    int32_t expectedShape;
    const char* blank;
    const char* overlay;
    // Name for texture number 3. As 3 is not a shape in the table of cases, swapping shape and
    // texture number in Nail_Texture_8_3.png would show up.
    const char* textureThree;
    lumi::Vec2 anchor;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SideCase. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const SideCase& c, std::ostream* out) {
    *out << c.label;
}

class NailSideTest : public ::testing::TestWithParam<SideCase> {
  protected:
    void TearDown() override { Nail_int = 8; }
};

TEST_P(NailSideTest, NamesAndCropFollowTheShapeOfTheSide) {
    const SideCase& c = GetParam();
    Nail_int = c.shape;
    const NailSideTable& side = nailSide(c.side);
    EXPECT_EQ(currentShape(side), c.expectedShape);
    EXPECT_EQ(blankNailImage(side), c.blank);
    EXPECT_EQ(shapeOverlayImage(side), c.overlay);
    EXPECT_EQ(textureImage(side, 3), c.textureThree);
    EXPECT_EQ(cropAnchor(side).x, c.anchor.x);
    EXPECT_EQ(cropAnchor(side).y, c.anchor.y);
    // The foot has one shape and leaves the hand's alone.
    EXPECT_EQ(Nail_int, c.side == NailSide::Hand ? c.expectedShape : c.shape);
}

// Shapes 1 and 8 are used as they are, while 12 and 0, on either side of them, both fall back to 8
// and so expect the same names and anchor as HandShapeEight.
INSTANTIATE_TEST_SUITE_P(Sides, NailSideTest,
                         ::testing::Values(SideCase{"HandShapeOne",
                                                    NailSide::Hand,
                                                    1,
                                                    1,
                                                    "Nail_Whilte_Color_1.png",
                                                    "Nail_Transfart_Color_1.png",
                                                    "Nail_Texture_1_3.png",
                                                    {132.5f, 121.5f}},
                                           SideCase{"HandShapeEight",
                                                    NailSide::Hand,
                                                    8,
                                                    8,
                                                    "Nail_Whilte_Color_8.png",
                                                    "Nail_Transfart_Color_8.png",
                                                    "Nail_Texture_8_3.png",
                                                    {132.5f, 237.5f}},
                                           SideCase{"HandUnknownShapeIsTheLast",
                                                    NailSide::Hand,
                                                    12,
                                                    8,
                                                    "Nail_Whilte_Color_8.png",
                                                    "Nail_Transfart_Color_8.png",
                                                    "Nail_Texture_8_3.png",
                                                    {132.5f, 237.5f}},
                                           SideCase{"HandShapeZeroIsTheLast",
                                                    NailSide::Hand,
                                                    0,
                                                    8,
                                                    "Nail_Whilte_Color_8.png",
                                                    "Nail_Transfart_Color_8.png",
                                                    "Nail_Texture_8_3.png",
                                                    {132.5f, 237.5f}},
                                           SideCase{"FootIgnoresTheHandsShape",
                                                    NailSide::Foot,
                                                    5,
                                                    1,
                                                    "Leg_White_Part.png",
                                                    "Leg_Nail_Texture.png",
                                                    "Leg_Nail_Texture_3.png",
                                                    {142.5f, 135.5f}}),
                         [](const ::testing::TestParamInfo<SideCase>& info) {
                             // The label becomes the end of the test's name, so labels must be
                             // unique and hold only letters, digits and underscores.
                             return info.param.label;
                         });

}  // namespace
