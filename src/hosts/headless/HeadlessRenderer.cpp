#include <memory>

#include "hosts/headless/Runner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/GLContext.hpp"
#include "platform/render/Renderer.hpp"

namespace lumi {

void installHeadlessRenderer(Stage& stage) {
    // Both are kept until the process ends, never destroyed: tearing an EGL context down during
    // static destruction races the driver's own teardown.
    Size window = stage.getWindowSize();
    HeadlessGLContext* context =
        HeadlessGLContext::create(int(window.width), int(window.height)).release();
    if (!context) {
        log("runner", "no offscreen GL context: frames are not drawn");
        return;
    }
    stage.setFrameRenderer(new Renderer(*context));
}

}  // namespace lumi
