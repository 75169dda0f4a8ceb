/*
 * Records which GLES2 context is current on each thread, and builds and tears down an EGL context
 * that draws into its own framebuffer object instead of a surface. Creation goes from display to
 * config to context to framebuffer, and a failure on the way releases what that attempt had made.
 * makeCurrent() trusts the per-thread record rather than asking EGL, so context switches have to
 * go through these classes. GL names can only be created or deleted with their context current,
 * which is why resizing and destruction call makeCurrent() first.
 */
#include "platform/render/GLContext.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <atomic>
#include <cstring>

#include "platform/core/Log.hpp"

namespace lumi {

namespace {

// Starts at 1 because currentId() returns 0 for "no context".
std::atomic<uint64_t> nextContextId{1};
thread_local GLContext* currentContext = nullptr;
// Every surfaceless context shares one EGLDisplay; it is terminated with the last of them.
int liveHeadlessContexts = 0;

// Matches whole words in a space-separated list: a hit counts only if it starts the list or
// follows a space, and ends at a space or the list's end. A longer extension name that merely
// begins with the wanted one is therefore not taken for it. A null list has no extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

GLContext::GLContext() : id_(nextContextId.fetch_add(1)) {}

// Clears the record so that current() does not hand out a deleted context on this thread. Another
// context's record is left alone.
GLContext::~GLContext() {
    if (currentContext == this) currentContext = nullptr;
}

GLContext* GLContext::current() {
    return currentContext;
}

uint64_t GLContext::currentId() {
    return currentContext ? currentContext->id_ : 0;
}

void GLContext::markCurrent() {
    currentContext = this;
}

void GLContext::markNotCurrent() {
    if (currentContext == this) currentContext = nullptr;
}

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        logf("gl", "bad framebuffer size %dx%d", width, height);
        return nullptr;
    }
    // Client extensions are asked for without a display, since the platform has to be known before
    // a display can be opened on it.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        log("gl", "EGL has no surfaceless platform");
        return nullptr;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        log("gl", "eglGetPlatformDisplayEXT missing");
        return nullptr;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        logf("gl", "cannot initialise the surfaceless EGL display (0x%x)", eglGetError());
        return nullptr;
    }
    // For failures after the display is initialised but before this context is counted. The
    // display is shared, so it is terminated only when no live context still uses it.
    auto fail = [&](const char* what) {
        logf("gl", "%s (0x%x)", what, eglGetError());
        if (liveHeadlessContexts == 0) eglTerminate(display);
        return nullptr;
    };
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("cannot bind the GLES API");
    // The default surface type asks for window configs, which a surfaceless display lacks.
    // clang-format off
    const EGLint configAttribs[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
        EGL_NONE};
    // clang-format on
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &configs) || configs < 1)
        return fail("no RGBA8/depth24/stencil8 GLES2 config");
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return fail("cannot create a GLES2 context");
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        return fail("cannot make the surfaceless context current");
    }

    // From here the object owns the EGL context. Counting it before the framebuffer is made
    // matters: if createFramebuffer() fails, the destructor runs on return, and it lowers the
    // count and releases the context.
    std::unique_ptr<HeadlessGLContext> gl(new HeadlessGLContext());
    ++liveHeadlessContexts;
    gl->display_ = display;
    gl->context_ = context;
    gl->markCurrent();
    if (!gl->createFramebuffer(width, height)) return nullptr;
    return gl;
}

// The order matters: the framebuffer's names are deleted while their context is current, then the
// context is released, and only then destroyed. Once this context has been made current here, the
// thread ends up with none, so another context must be made current again before it is used.
HeadlessGLContext::~HeadlessGLContext() {
    if (!context_) return;
    auto display = static_cast<EGLDisplay>(display_);
    if (makeCurrent()) destroyFramebuffer();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    markNotCurrent();
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    if (--liveHeadlessContexts == 0) {
        eglTerminate(display);
        eglReleaseThread();
    }
}

bool HeadlessGLContext::makeCurrent() {
    // Skips the EGL call when the record already names this context, which makes calling this
    // before every GL operation cheap.
    if (current() == this) return true;
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_))) {
        logf("gl", "cannot make the context current (0x%x)", eglGetError());
        return false;
    }
    markCurrent();
    return true;
}

void GLContext::swapBuffersAndWait() {
    swapBuffers();
    // swapBuffers() only hands the work over; glFinish blocks until the driver has completed it.
    if (makeCurrent()) glFinish();
}

void HeadlessGLContext::swapBuffers() {
    if (makeCurrent()) glFlush();
}

// The old framebuffer is deleted before the new one is made, so if creation fails the context is
// left without one and its size reads 0x0. Sizes of zero or less are refused before anything is
// touched.
bool HeadlessGLContext::resize(int width, int height) {
    if (width <= 0 || height <= 0 || !makeCurrent()) return false;
    destroyFramebuffer();
    return createFramebuffer(width, height);
}

// Expects this context to be current and no earlier framebuffer to be held, since the names are
// overwritten. On success the new framebuffer stays bound.
bool HeadlessGLContext::createFramebuffer(int width, int height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) {
        logf("gl", "framebuffer %dx%d exceeds the GL limit %d", width, height, maxSize);
        return false;
    }
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    // A new framebuffer object has nothing attached. The flag must say so, or
    // setStencilNeeded(true) would take its early return and attach nothing.
    depthStencilAttached_ = false;
    setStencilNeeded(true);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logf("gl", "offscreen framebuffer incomplete (0x%x)", status);
        destroyFramebuffer();
        return false;
    }
    // The size is stored only once the framebuffer is complete, so getWidth() and getHeight() do
    // not report one that could not be made.
    glViewport(0, 0, width, height);
    width_ = width;
    height_ = height;
    return true;
}

// Acts on the bound framebuffer, so framebuffer_ must be bound. Attaching renderbuffer 0 detaches;
// the buffer itself is kept, so switching back needs no new allocation. Depth and stencil share
// one packed buffer and change together.
void HeadlessGLContext::setStencilNeeded(bool needed) {
    if (needed == depthStencilAttached_ || !framebuffer_) return;
    GLuint buffer = needed ? depthStencil_ : 0;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffer);
    depthStencilAttached_ = needed;
}

// Zeroing the names makes a second call harmless, as happens when createFramebuffer() has cleaned
// up after a failure and the destructor runs later.
void HeadlessGLContext::destroyFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    framebuffer_ = depthStencil_ = colorTexture_ = 0;
    depthStencilAttached_ = false;
    width_ = height_ = 0;
}

}  // namespace lumi
