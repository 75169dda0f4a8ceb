/*
 * Hands the reset to each feature's own function, so a new global must be covered by one of them.
 */
#include "main/GameState.hpp"

#include "app/Globals.hpp"
#include "bridge/CommanBridge.hpp"
#include "decoration/DecorationGlobals.hpp"
#include "makeup/MakeupGlobals.hpp"
#include "nails/NailGlobals.hpp"
#include "nails/NailPaint.hpp"

void resetGameState() {
    resetShellGlobals();
    resetMakeupGlobals();
    resetNailGlobals();
    isAnyPopupOpen = 0;
    resetDecorationGlobals();
    CommanBridge::startNewRun();
}
