#include "hosts/headless/Runner.hpp"

namespace lumi {

int runHeadless(int, char**) { return 0; }

}  // namespace lumi
