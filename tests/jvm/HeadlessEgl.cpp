// The test's stand-in for the GL context an Android GLSurfaceView makes current on its renderer
// thread: EGL on Mesa's surfaceless platform, drawing into a pbuffer.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdint>
#include <vector>

// LUMI_JVM_EGL_PREFIX: "Java_" and the JNI short name of the test's HeadlessEgl class, then "_".
#define HEADLESS_EGL_JOIN2(a, b) a##b
// The extra level is needed because ## pastes its operands unexpanded. Passing through this macro
// first replaces LUMI_JVM_EGL_PREFIX with its value; pasting directly would produce the literal
// name LUMI_JVM_EGL_PREFIXmakeCurrent.
#define HEADLESS_EGL_JOIN(a, b) HEADLESS_EGL_JOIN2(a, b)
#define HEADLESS_EGL_NATIVE(name) HEADLESS_EGL_JOIN(LUMI_JVM_EGL_PREFIX, name)

extern "C" {

// A current context belongs to the calling thread, so the other functions here, which find it
// through eglGetCurrent calls, have to be called on this same thread. Any step that fails returns
// JNI_FALSE.
JNIEXPORT jboolean JNICALL HEADLESS_EGL_NATIVE(makeCurrent)(JNIEnv*, jclass, jint width,
                                                            jint height) {
    // An extension entry point, so it is looked up at run time and may be absent.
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
    // eglChooseConfig can succeed with no match, leaving config unset, hence the check on the
    // count.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &found) || found < 1) return JNI_FALSE;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) return JNI_FALSE;
    // Without this attribute EGL would make an OpenGL ES 1 context.
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return JNI_FALSE;
    return eglMakeCurrent(display, surface, surface, context) ? JNI_TRUE : JNI_FALSE;
}

// Takes y from the top and returns 0xRRGGBBAA, a different channel order from frame. With no
// current surface the result is 0, the same as a fully transparent black pixel.
JNIEXPORT jint JNICALL HEADLESS_EGL_NATIVE(pixel)(JNIEnv*, jclass, jint x, jint y) {
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint height = 0;
    if (surface == EGL_NO_SURFACE ||
        !eglQuerySurface(eglGetCurrentDisplay(), surface, EGL_HEIGHT, &height))
        return 0;
    uint8_t rgba[4] = {};
    // Selects the pbuffer in case drawing left another framebuffer bound; the binding stays at 0
    // afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts rows from the bottom: in a surface 800 high, y 0 reads row 799.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Widened to unsigned first, since a byte promotes to int and a shift by 24 could reach its
    // sign bit. Opaque red gives 0xFF0000FF, a negative jint in Java.
    return static_cast<jint>((uint32_t(rgba[0]) << 24) | (uint32_t(rgba[1]) << 16) |
                             (uint32_t(rgba[2]) << 8) | rgba[3]);
}

// What a paused GLSurfaceView does by default: the context and its surface are gone, and every GL
// object with them.
JNIEXPORT jboolean JNICALL HEADLESS_EGL_NATIVE(destroyCurrent)(JNIEnv*, jclass) {
    // All three handles are fetched before the release below, after which the current context and
    // surface would read as none.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLContext context = eglGetCurrentContext();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || context == EGL_NO_CONTEXT) return JNI_FALSE;
    // Released first because EGL puts off destroying a context or surface while it is still
    // current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    return JNI_TRUE;
}

// The whole surface as 0xAARRGGBB, top row first (java.awt's order).
JNIEXPORT jintArray JNICALL HEADLESS_EGL_NATIVE(frame)(JNIEnv* env, jclass) {
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint width = 0;
    EGLint height = 0;
    if (surface == EGL_NO_SURFACE ||
        !eglQuerySurface(eglGetCurrentDisplay(), surface, EGL_WIDTH, &width) ||
        !eglQuerySurface(eglGetCurrentDisplay(), surface, EGL_HEIGHT, &height))
        return nullptr;
    // Four bytes a pixel keep each row a multiple of four, so GL's default pack alignment adds no
    // padding and the row offsets below hold.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<jint> argb(size_t(width) * size_t(height));
    for (EGLint y = 0; y < height; ++y) {
        // Flips the picture: with a height of 3, output row 0 comes from GL row 2.
        const uint8_t* row = &rgba[size_t(height - 1 - y) * size_t(width) * 4];
        for (EGLint x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * 4;
            // Moves alpha to the top: bytes 10, 20, 30, 255 become 0xFF0A141E.
            argb[size_t(y) * size_t(width) + size_t(x)] = static_cast<jint>(
                (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
        }
    }
    jintArray out = env->NewIntArray(static_cast<jsize>(argb.size()));
    // On failure NewIntArray returns null with an OutOfMemoryError pending, so the copy is skipped
    // and Java sees the exception on return.
    if (out) env->SetIntArrayRegion(out, 0, static_cast<jsize>(argb.size()), argb.data());
    return out;
}

}  // extern "C"
