#pragma once

#include <cstdint>

// Shared state of the nail salon, as plain process-wide variables. Touched only on the loop
// thread. Arrays are indexed by slot number 1 to 5; element 0 is never used.
inline constexpr int kNailSlotCount = 5;

extern int32_t Which_Nail;
extern int32_t Leg_Which_Nail;
extern int32_t Nail_int;
extern bool is_Visbal[kNailSlotCount + 1];
extern bool Leg_is_Visbal[kNailSlotCount + 1];
extern int32_t Nail_texture[kNailSlotCount + 1];
extern int32_t Leg_Nail_texture[kNailSlotCount + 1];

// Registers the nail globals with the engine's inspection registry.
void registerNailGlobals();
// The values a launch starts with.
void resetNailGlobals();
