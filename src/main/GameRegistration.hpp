#pragma once

// Registers every scene class of the game by name (for the choosers and the runner's --scene),
// every activity's inspected globals, and the bridge's natives. Called once at launch.
void registerGame();
