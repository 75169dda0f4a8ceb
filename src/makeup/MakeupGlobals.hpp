#pragma once

#include <cstdint>

// What the makeup and dress-up scenes keep for the run, as plain process-wide variables (not
// stored). Touched only on the loop thread.

// Colour-slider positions (0..1) by category: element c + 1 belongs to category c. Hair and head
// accessory are mirrored between the two: MakeUpItemColor[1] with DressUpItemColor[4], and
// MakeUpItemColor[10] with DressUpItemColor[5].
inline constexpr int kItemColorSlots = 15;
extern float MakeUpItemColor[kItemColorSlots];
extern float DressUpItemColor[kItemColorSlots];

// The chosen item of each category; 0 until one is chosen, which shows the category's picture 0.
extern int32_t Hair_Count;
extern int32_t Eyeball_count;
extern int32_t Blush_count;
extern int32_t Eyeshdow_count;
extern int32_t Lip_Count;
extern int32_t EyeLash_Count;
extern int32_t Necklace_Count;
extern int32_t Earing_count;
extern int32_t eyebrow_Count;
extern int32_t head_count;
extern int32_t eye_line_Count;
extern int32_t dress_Count;
extern int32_t top_Count;
extern int32_t Pant_Count;
extern int32_t Glass_Count;
extern int32_t Pursh_count;
extern int32_t Shoes_count;

// The girl of the dress-up scene wears the one-piece dress (true) or top and bottom (false).
extern bool Dress_Bool;

// Registers the colours, the counters and the dress mode with the engine's inspection registry.
void registerMakeupGlobals();
// The values a launch starts with.
void resetMakeupGlobals();
