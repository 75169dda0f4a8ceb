#pragma once

#include <cstdint>
#include <memory>

namespace lumi {

// A GLES2 context and the framebuffer that frames are drawn into. The headless context draws into
// an offscreen framebuffer object; a window context (SDL, Android) draws into its surface.
//
// GL names (textures, programs, buffers) belong to one context. Each context has an id, unique in
// the process, so an object can tell whether its name is valid in the context that is current.
class GLContext {
  public:
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;
    virtual ~GLContext();

    // Makes this context current on the calling thread.
    virtual bool makeCurrent() = 0;
    // Presents the frame (no-op headless). The host calls it after the stage's frame, so captures
    // that run at the end of the frame still read the finished picture.
    virtual void swapBuffers() = 0;
    // Hands the frame over and waits until the driver has drawn it, as a window's swap does
    // when it is throttled to the display: a host that measures frames counts the driver's
    // work in the frame that made it, and the driver never queues frames behind it.
    virtual void swapBuffersAndWait();
    // Framebuffer size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // The part of the framebuffer a frame fills, in GL pixels (origin bottom-left): all of it,
    // unless a window keeps the picture's aspect and leaves bars around it.
    struct Picture {
        int x = 0, y = 0, width = 0, height = 0;
    };
    virtual Picture getPicture() const { return {0, 0, getWidth(), getHeight()}; }
    // The framebuffer frames are drawn into (0 for a window surface).
    virtual uint32_t getDefaultFramebuffer() const = 0;
    // Whether the frame about to be drawn uses the stencil (clipping); called with the default
    // framebuffer bound. A context whose framebuffer is its own attaches its depth/stencil buffer
    // only to such frames: llvmpipe rasterises plain 2D drawing on a far cheaper path when none
    // is attached. A window surface keeps what its configuration gave it.
    virtual void setStencilNeeded(bool needed) { (void)needed; }

    uint64_t getId() const { return id_; }

    // The context current on this thread (made current through this class), or null.
    static GLContext* current();
    // Id of the current context; 0 when none is current.
    static uint64_t currentId();

  protected:
    GLContext();
    // Implementations call these when they make a context current or release it.
    void markCurrent();
    void markNotCurrent();

  private:
    uint64_t id_;
};

// EGL on Mesa's surfaceless platform: no display server, frames go to a framebuffer object with
// RGBA8 colour and depth24/stencil8 (attached while frames need it; at first they do).
class HeadlessGLContext final : public GLContext {
  public:
    // Null, with a log line, when EGL or GLES2 is unavailable. The new context is current.
    static std::unique_ptr<HeadlessGLContext> create(int width, int height);
    ~HeadlessGLContext() override;

    bool makeCurrent() override;
    // Hands the frame to the driver, as a swap would, so drawn frames do not pile up in it.
    void swapBuffers() override;
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    uint32_t getDefaultFramebuffer() const override { return framebuffer_; }
    void setStencilNeeded(bool needed) override;

    // Reallocates the framebuffer; its content is lost.
    bool resize(int width, int height);

  private:
    HeadlessGLContext() = default;
    bool createFramebuffer(int width, int height);
    void destroyFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    uint32_t framebuffer_ = 0;
    uint32_t colorTexture_ = 0;
    uint32_t depthStencil_ = 0;
    bool depthStencilAttached_ = false;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace lumi
