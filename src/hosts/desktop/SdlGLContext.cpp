/*
 * Wraps SDL's window context for the renderer: it asks for the format, creates the context, makes
 * it current and reports where the picture lies. The attributes must be requested before the
 * window exists, and create comes after it. Sizes are read from SDL on each call, so a resized
 * window needs no notice here.
 */
#include "hosts/desktop/SdlGLContext.hpp"

#include <SDL.h>

#include "hosts/common/LaunchOptions.hpp"
#include "platform/core/Log.hpp"

namespace lumi {

void SdlGLContext::requestAttributes(const GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// SDL_GL_CreateContext also makes the new context current, so markCurrent only brings our own
// record in line with that.
std::unique_ptr<SdlGLContext> SdlGLContext::create(SDL_Window* window) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        logError("gl", std::string("no OpenGL ES 2 context for the window: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlGLContext> gl(new SdlGLContext(window, context));
    gl->markCurrent();
    return gl;
}

// The context is released from the thread and from our record before it is deleted. The window is
// still used here, so it must be destroyed later.
SdlGLContext::~SdlGLContext() {
    SDL_GL_MakeCurrent(window_, nullptr);
    markNotCurrent();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool SdlGLContext::makeCurrent() {
    // Skips the SDL call when our record already names this context.
    if (current() == this) return true;
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        // Asked every frame: one line is enough.
        if (!reportedFailure_)
            log("gl", std::string("cannot make the window's context current: ") + SDL_GetError());
        reportedFailure_ = true;
        return false;
    }
    markCurrent();
    return true;
}

void SdlGLContext::swapBuffers() {
    SDL_GL_SwapWindow(window_);
}

// The drawable size counts pixels; on a high-density display it can be larger than the window size
// in points.
int SdlGLContext::getWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlGLContext::getHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

Rect SdlGLContext::pictureInWindow() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return letterbox({float(w), float(h)}, aspect_);
}

GLContext::Picture SdlGLContext::getPicture() const {
    int h = getHeight();
    Rect r = pictureInWindow();
    // GL counts rows from the bottom.
    return {int(r.origin.x), h - int(r.origin.y + r.size.height), int(r.size.width),
            int(r.size.height)};
}

}  // namespace lumi
