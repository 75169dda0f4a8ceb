#pragma once

#include "nails/NailPaint.hpp"
#include "nails/NailSide.hpp"
#include "platform/core/Types.hpp"

// Everything in which the foot's painting scene differs from the hand's beyond the side itself
// (NailSide.hpp); the scene code reads only these two tables, so the two scenes share every line
// of behaviour.
struct NailPaintTable {
    NailSide side;
    const char* className;
    const char* fingerImage;
    lumi::Vec2 nailPlace;  // of the nail, its overlays and the mask image
    int32_t (*palette)[kPaletteRows][5];
    const char* allNailsButton;
    const char* thisNailButton;
    lumi::Vec2 cutPlace;  // of the render texture a saved nail is cut into
    const char* nextScene;
};

inline const NailPaintTable kHandPaint{
    .side = NailSide::Hand,
    .className = "Nail_Color",
    .fingerImage = "finger.png",
    .nailPlace = {378, 594},
    .palette = &color_Code2,
    .allNailsButton = "hend_btn.png",
    .thisNailButton = "finger_Btn.png",
    .cutPlace = {378, 594},
    .nextScene = "Hand_Decoration",
};

inline const NailPaintTable kFootPaint{
    .side = NailSide::Foot,
    .className = "LegNail_Color",
    .fingerImage = "Leg_finger.png",
    .nailPlace = {379, 597},
    .palette = &color_Code,
    .allNailsButton = "Leg_btn.png",
    .thisNailButton = "Leg_finger_Btn.png",
    .cutPlace = {379, 597},
    .nextScene = "Leg_Decoration",
};
