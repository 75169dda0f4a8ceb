/*
 * Wraps an EGL context that the host has already made current, without creating or binding one
 * itself.
 */
#include "hosts/jni/HostSurfaceContext.hpp"

#include <EGL/egl.h>

namespace lumi::jni {

std::unique_ptr<HostSurfaceContext> HostSurfaceContext::adoptCurrent(int width, int height) {
    EGLContext context = eglGetCurrentContext();
    if (context == EGL_NO_CONTEXT) return nullptr;
    std::unique_ptr<HostSurfaceContext> adopted(new HostSurfaceContext(context, width, height));
    adopted->markCurrent();
    return adopted;
}

// Only confirms that the adopted context is current on the calling thread; EGL tracks this per
// thread, so a call from another one fails.
bool HostSurfaceContext::makeCurrent() {
    if (!isCurrentOnThisThread()) return false;
    markCurrent();
    return true;
}

void HostSurfaceContext::resize(int width, int height) {
    width_ = width;
    height_ = height;
}

bool HostSurfaceContext::isCurrentOnThisThread() const {
    return eglGetCurrentContext() == static_cast<EGLContext>(context_);
}

}  // namespace lumi::jni
