/*
 * Looks up the table of a side and turns its patterns into file names and crop anchors. Whatever
 * depends on the shape goes through currentShape, which keeps the number in range.
 */
#include "nails/NailSide.hpp"

#include "app/Layout.hpp"
#include "platform/core/Log.hpp"

namespace {

std::string withShape(const NailSideTable& side, const char* pattern) {
    return side.shape ? layout::format(pattern, currentShape(side)) : std::string(pattern);
}

}  // namespace

const NailSideTable& nailSide(NailSide side) {
    return side == NailSide::Foot ? kFootSide : kHandSide;
}

int32_t currentShape(const NailSideTable& side) {
    if (!side.shape) return 1;
    // The replacement is written back to the global, so later calls find a valid shape: a hand
    // shape of 0 or 9 becomes 8.
    if (*side.shape < 1 || *side.shape > side.shapeCount) {
        lumi::logf("nails", "nail shape %d is not one of 1 to %d; shape %d is used", *side.shape,
                   side.shapeCount, side.shapeCount);
        *side.shape = side.shapeCount;
    }
    return *side.shape;
}

std::string blankNailImage(const NailSideTable& side) {
    return withShape(side, side.blankNail);
}

std::string shapeOverlayImage(const NailSideTable& side) {
    return withShape(side, side.shapeOverlay);
}

// The hand's pattern takes two numbers and the foot's one: hand shape 3 with texture 2 gives
// "Nail_Texture_3_2.png".
std::string textureImage(const NailSideTable& side, int32_t texture) {
    return side.shape ? layout::format(side.texture, currentShape(side), texture)
                      : layout::format(side.texture, texture);
}

lumi::Vec2 cropAnchor(const NailSideTable& side) {
    return side.cropAnchors[currentShape(side) - 1];
}
