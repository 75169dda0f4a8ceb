#pragma once

namespace lumi {

// The game in an SDL2 window: mouse as touch, Escape and Backspace as the back key, real audio.
int runDesktop(int argc, char** argv);

}  // namespace lumi
