// The test's stand-in for the GL context an Android GLSurfaceView makes current on its renderer
// thread: EGL on Mesa's surfaceless platform, drawing into a pbuffer.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdint>

// LUMI_JVM_EGL_PREFIX: "Java_" and the JNI short name of the test's HeadlessEgl class, then "_".
#define HEADLESS_EGL_JOIN2(a, b) a##b
// The extra level is needed because ## pastes its arguments unexpanded. This macro expands
// LUMI_JVM_EGL_PREFIX first and JOIN2 then pastes it. With a direct paste the function would be
// named after the macro, and the JVM would not find it.
#define HEADLESS_EGL_JOIN(a, b) HEADLESS_EGL_JOIN2(a, b)
#define HEADLESS_EGL_NATIVE(name) HEADLESS_EGL_JOIN(LUMI_JVM_EGL_PREFIX, name)

extern "C" {

// Must be called on the thread that will draw, because an EGL context is current for one thread.
// Each step needs the one before it, and the first that fails returns false.
JNIEXPORT jboolean JNICALL HEADLESS_EGL_NATIVE(makeCurrent)(JNIEnv*, jclass, jint width,
                                                            jint height) {
    // The function belongs to an EGL extension, so it is looked up at run time and may be absent.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return JNI_FALSE;
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return JNI_FALSE;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return JNI_FALSE;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_STENCIL_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config;
    EGLint found = 0;
    // eglChooseConfig also succeeds when no config matches, so the count has to be checked before
    // config is used.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &found) || found < 1) return JNI_FALSE;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) return JNI_FALSE;
    // Without this attribute EGL would make an OpenGL ES 1 context.
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return JNI_FALSE;
    // The same surface serves drawing and reading, so pixel() sees what was drawn.
    return eglMakeCurrent(display, surface, surface, context) ? JNI_TRUE : JNI_FALSE;
}

// Returns one pixel packed as RGBA with red in the top byte: opaque red is 0xFF0000FF, a negative
// number as a jint. Zero means no current surface, but also transparent black.
JNIEXPORT jint JNICALL HEADLESS_EGL_NATIVE(pixel)(JNIEnv*, jclass, jint x, jint y) {
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint height = 0;
    if (surface == EGL_NO_SURFACE ||
        !eglQuerySurface(eglGetCurrentDisplay(), surface, EGL_HEIGHT, &height))
        return 0;
    uint8_t rgba[4] = {};
    // Selects the pbuffer in case the drawing code left a framebuffer of its own bound. The
    // binding stays changed afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts rows from the bottom and the caller from the top: with a height of 800, y = 0
    // reads row 799.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The casts matter: a byte of 128 or more shifted by 24 as an int would overflow into the sign
    // bit.
    return static_cast<jint>((uint32_t(rgba[0]) << 24) | (uint32_t(rgba[1]) << 16) |
                             (uint32_t(rgba[2]) << 8) | rgba[3]);
}

}  // extern "C"
