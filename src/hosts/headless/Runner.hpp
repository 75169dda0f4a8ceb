#pragma once

namespace lumi {

// `lumivelle --headless ...`: the scripted runner.
int runHeadless(int argc, char** argv);

}  // namespace lumi
