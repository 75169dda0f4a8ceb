#pragma once

#include <functional>
#include <string>

namespace lumi {

class Stage;

// `lumivelle --headless ...`: the scripted runner.
int runHeadless(int argc, char** argv);

// Creates the offscreen GL context and renderer when the machine has one.
void installHeadlessRenderer(Stage& stage);

}  // namespace lumi
