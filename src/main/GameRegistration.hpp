#pragma once

// Registers the shell's scenes and globals, every activity the build found (its scenes, its
// inspected globals and its chooser cards) and the bridge's natives. Called once at launch.
void registerGame();
