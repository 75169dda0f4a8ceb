#include "hosts/headless/Runner.hpp"
#include "platform/core/Stage.hpp"

namespace lumi {

void installHeadlessRenderer(Stage&) {}

}  // namespace lumi
