#pragma once

// Puts every global of the game, and the bridge's ad state, back to what a fresh process starts
// with. A phone may launch the game again in the process of an activity it recreated.
void resetGameState();
