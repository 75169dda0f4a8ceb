#include <memory>

#include "hosts/headless/Runner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/GLContext.hpp"
#include "platform/render/Renderer.hpp"

namespace lumi {

void installHeadlessRenderer(Stage& stage) {
    // Both live until the process ends: textures and programs made later belong to this context.
    static std::unique_ptr<HeadlessGLContext> context;
    static std::unique_ptr<Renderer> renderer;
    Size window = stage.getWindowSize();
    context = HeadlessGLContext::create(int(window.width), int(window.height));
    if (!context) {
        log("runner", "no offscreen GL context: frames are not drawn");
        return;
    }
    renderer = std::make_unique<Renderer>(*context);
    stage.setFrameRenderer(renderer.get());
}

}  // namespace lumi
