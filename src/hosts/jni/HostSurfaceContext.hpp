#pragma once

#include <memory>

#include "platform/render/GLContext.hpp"

namespace lumi::jni {

// The host's GL context, current on the host's GL thread (an Android GLSurfaceView's renderer
// thread): the library draws into it and never makes, swaps or destroys it.
class HostSurfaceContext final : public GLContext {
  public:
    // Null when no EGL context is current on the calling thread.
    static std::unique_ptr<HostSurfaceContext> adoptCurrent(int width, int height);

    // True only on a thread where the adopted context is still current.
    bool makeCurrent() override;
    void swapBuffers() override {}
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    uint32_t getDefaultFramebuffer() const override { return 0; }

    void resize(int width, int height);
    // Whether the EGL context current on this thread is the adopted one.
    bool isCurrentOnThisThread() const;

  private:
    HostSurfaceContext(void* context, int width, int height)
        : context_(context), width_(width), height_(height) {}

    void* context_;
    int width_;
    int height_;
};

}  // namespace lumi::jni
