#pragma once

#include <cstdint>
#include <string>

#include "nails/DesignSlots.hpp"
#include "nails/NailPaint.hpp"
#include "platform/core/Types.hpp"

// Everything in which the foot's painting scene differs from the hand's; the scene code reads
// only this table, so the two scenes share every line of behaviour.
struct NailPaintSide {
    NailSide slots;  // slot files, pictures and the side's globals (DesignSlots.hpp)
    const char* className;
    const char* fingerImage;
    // The blank nail, also the mask image; "%d" takes the hand's shape when `byShape`.
    const char* blankNail;
    // The texture picture: "%d_%d" shape and texture for the hand, "%d" texture for the foot.
    const char* textureOverlay;
    const char* nailOverlay;
    bool byShape;
    lumi::Vec2 nailPlace;
    int32_t (*palette)[kPaletteRows][5];
    const char* allNailsButton;
    const char* thisNailButton;
    lumi::Vec2 cutPlace;
    const char* nextScene;
};

inline constexpr float kHandCropAnchorX = 132.5f;
inline constexpr float kHandCropAnchorY[9] = {0,      121.5f, 167.5f, 200.5f, 154.5f,
                                              193.5f, 190.5f, 217.5f, 237.5f};
inline constexpr lumi::Vec2 kFootCropAnchor{142.5f, 135.5f};

inline const NailPaintSide kHandPaint{
    NailSide::Hand,
    "Nail_Color",
    "finger.png",
    "Nail_Whilte_Color_%d.png",
    "Nail_Texture_%d_%d.png",
    "Nail_Transfart_Color_%d.png",
    true,
    {378, 594},
    &color_Code2,
    "hend_btn.png",
    "finger_Btn.png",
    {378, 594},
    "Hand_Decoration",
};

inline const NailPaintSide kFootPaint{
    NailSide::Foot,
    "LegNail_Color",
    "Leg_finger.png",
    "Leg_White_Part.png",
    "Leg_Nail_Texture_%d.png",
    "Leg_Nail_Texture.png",
    false,
    {379, 597},
    &color_Code,
    "Leg_btn.png",
    "Leg_finger_Btn.png",
    {379, 597},
    "Leg_Decoration",
};
