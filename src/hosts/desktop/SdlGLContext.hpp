#pragma once

#include <memory>

#include "platform/core/Application.hpp"
#include "platform/core/Types.hpp"
#include "platform/render/GLContext.hpp"

struct SDL_Window;

namespace lumi {

// The OpenGL ES 2 context of an SDL window; frames go to the window surface (framebuffer 0),
// whose size is the window's drawable size in pixels, or to the part of it that keeps an aspect.
class SdlGLContext final : public GLContext {
  public:
    // Asks for OpenGL ES 2 with the application's pixel format. Call before the window is made:
    // the window's visual is chosen from these attributes.
    static void requestAttributes(const GLContextAttrs& attrs);
    // Null, with a log line, when SDL cannot give the window an OpenGL ES 2 context. The new
    // context is current. The window must outlive the context.
    static std::unique_ptr<SdlGLContext> create(SDL_Window* window);
    ~SdlGLContext() override;

    bool makeCurrent() override;
    void swapBuffers() override;
    int getWidth() const override;
    int getHeight() const override;
    uint32_t getDefaultFramebuffer() const override { return 0; }
    // Frames keep the aspect of `aspect`, centred, with bars on two sides; an empty size
    // stretches them over the whole surface.
    void keepAspect(Size aspect) { aspect_ = aspect; }
    // The picture in window pixels, origin top-left.
    Rect pictureInWindow() const;
    Picture getPicture() const override;

  private:
    SdlGLContext(SDL_Window* window, void* context) : window_(window), context_(context) {}

    SDL_Window* window_;
    void* context_;
    bool reportedFailure_ = false;
    Size aspect_;
};

}  // namespace lumi
