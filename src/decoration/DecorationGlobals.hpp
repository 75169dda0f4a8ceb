#pragma once

#include <cstdint>

// The accessories chosen in the decoration scenes, as plain process-wide variables kept for the
// run only. Touched only on the loop thread. 0 until the first pick: the sprite shows picture 0.
extern int32_t Hand_Stiker_int;
extern int32_t Hand_Braslate_int;
extern int32_t Hand_Ring;
// The two shoe pictures always carry the same number.
extern int32_t Shose_Back_int;
extern int32_t Shose_Firnt;
extern int32_t Leg_Stiker_int;
extern int32_t Leg_Braslate_int;

// Registers the accessory globals with the engine's inspection registry.
void registerDecorationGlobals();
// The values a launch starts with.
void resetDecorationGlobals();
