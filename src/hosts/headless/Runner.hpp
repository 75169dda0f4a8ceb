#pragma once

#include <functional>
#include <string>

namespace lumi {

class Stage;

// `lumivelle --headless ...`: the scripted runner.
int runHeadless(int argc, char** argv);

// Writes the current frame as PNG; installed with the headless renderer.
std::function<bool(const std::string&)>& shotWriter();
// Makes the next screen capture fail; installed with the capture service.
std::function<void()>& captureFaultSetter();
// Creates the offscreen GL context and renderer when the machine has one.
void installHeadlessRenderer(Stage& stage);

}  // namespace lumi
