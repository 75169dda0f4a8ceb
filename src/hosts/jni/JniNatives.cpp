// The natives of the host activity class: the game's own, and the surface, input and life cycle
// an Android host drives the game with (see JniLibrary.hpp for the threads they run on).
//
// Strings from Java are outside input: only a bounded prefix is read, a short prefix is logged,
// and a path holding a NUL is refused. No C++ exception leaves a native: it is logged and the
// native returns its neutral value.

#include <jni.h>

#include "BuildSettings.hpp"
#include "JniNames.hpp"
#include "bridge/Natives.hpp"
#include "hosts/jni/JniLibrary.hpp"
#include "hosts/jni/JniLog.hpp"
#include "platform/core/Stage.hpp"

using namespace lumi;
using namespace lumi::jni;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return guarded("JNI_OnLoad", static_cast<jint>(JNI_ERR), [vm]() -> jint {
        Library& lib = library();
        lib.vm = vm;
        JNIEnv* env = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
        // Found here, on the thread loading the library, with the class loader that loads it;
        // the loop thread's own lookups would see only the system class loader.
        jclass local = env->FindClass(build::kAppActivityClassName);
        if (local) {
            lib.activity = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
            installHostLog(vm, lib.activity);
        } else {
            env->ExceptionClear();
        }
        return JNI_VERSION_1_6;
    });
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    guardedVoid("JNI_OnUnload", [vm] {
        stop();
        removeHostLog();
        Library& lib = library();
        JNIEnv* env = nullptr;
        if (lib.activity && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
            env->DeleteGlobalRef(lib.activity);
            lib.activity = nullptr;
        }
    });
}

// --- The game's natives --------------------------------------------------------------------

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(resetviewscale)(JNIEnv*, jclass, jfloat bannerHeight) {
    guardedVoid("resetviewscale", [=] { natives::resetviewscale(bannerHeight); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(resetviewscale1)(JNIEnv*, jclass) {
    guardedVoid("resetviewscale1", natives::resetviewscale1);
}

JNIEXPORT jstring JNICALL LUMI_JNI_NATIVE(initScaleVal)(JNIEnv* env, jclass) {
    return guarded("initScaleVal", jstring(nullptr),
                   [env] { return newString(env, natives::initScaleVal()); });
}

JNIEXPORT jstring JNICALL LUMI_JNI_NATIVE(initStartApp)(JNIEnv* env, jclass) {
    return guarded("initStartApp", jstring(nullptr),
                   [env] { return newString(env, natives::initStartApp()); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(rewardAdSuccessCallback)(JNIEnv*, jclass) {
    guardedVoid("rewardAdSuccessCallback", natives::rewardAdSuccessCallback);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(rewardAdFailedCallback)(JNIEnv*, jclass) {
    guardedVoid("rewardAdFailedCallback", natives::rewardAdFailedCallback);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(volumeOff)(JNIEnv*, jclass) {
    guardedVoid("volumeOff", natives::volumeOff);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(volumeOn)(JNIEnv*, jclass) {
    guardedVoid("volumeOn", natives::volumeOn);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(saveShareCallback)(JNIEnv*, jclass) {
    guardedVoid("saveShareCallback", natives::saveShareCallback);
}

// --- Before the surface --------------------------------------------------------------------

// The writable directory (the game's files and settings) and the asset directory; empty or null
// for the defaults. False, with nothing changed, once the game runs or for a path that is too
// long or holds a NUL.
JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeSetDirectories)(JNIEnv* env, jclass,
                                                                 jstring writableDir,
                                                                 jstring assetDir) {
    return guarded("nativeSetDirectories", jboolean(JNI_FALSE), [&]() -> jboolean {
        std::string writable;
        std::string assets;
        if (!readPath(env, writableDir, "nativeSetDirectories", "writable directory", writable) ||
            !readPath(env, assetDir, "nativeSetDirectories", "asset directory", assets))
            return JNI_FALSE;
        return setHostOptions("nativeSetDirectories", [&](StartOptions& options) {
            options.dataDir = std::move(writable);
            options.assetDir = std::move(assets);
        });
    });
}

// Family mode: no interstitials or rating prompt, and a parental gate before every way out of
// the game. False, with nothing changed, once the game runs.
JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeSetFamilyMode)(JNIEnv*, jclass, jboolean on) {
    return guarded("nativeSetFamilyMode", jboolean(JNI_FALSE), [on]() -> jboolean {
        return setHostOptions("nativeSetFamilyMode",
                              [on](StartOptions& options) { options.family = on == JNI_TRUE; });
    });
}

// Whether the host's log gets the game's debug lines too (warnings and errors it always gets).
// Any time, from any thread.
JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeSetDebugLog)(JNIEnv*, jclass, jboolean on) {
    guardedVoid("nativeSetDebugLog", [on] { setHostDebugLog(on == JNI_TRUE); });
}

// --- The host's surface, input and life cycle ------------------------------------------------

JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeSurfaceCreated)(JNIEnv* env, jclass activity,
                                                                 jint width, jint height) {
    return guarded("nativeSurfaceCreated", jboolean(JNI_FALSE),
                   [&] { return surfaceCreated(env, activity, width, height); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeSurfaceChanged)(JNIEnv*, jclass, jint width,
                                                             jint height) {
    guardedVoid("nativeSurfaceChanged", [=] { surfaceChanged(width, height); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeDrawFrame)(JNIEnv*, jclass) {
    guardedVoid("nativeDrawFrame", drawFrame);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeTouchesBegan)(JNIEnv* env, jclass, jintArray ids,
                                                           jfloatArray xs, jfloatArray ys) {
    guardedVoid("nativeTouchesBegan", [&] {
        queueTouches(env, "nativeTouchesBegan", EventDispatcher::TouchPhase::Began, ids, xs, ys);
    });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeTouchesMoved)(JNIEnv* env, jclass, jintArray ids,
                                                           jfloatArray xs, jfloatArray ys) {
    guardedVoid("nativeTouchesMoved", [&] {
        queueTouches(env, "nativeTouchesMoved", EventDispatcher::TouchPhase::Moved, ids, xs, ys);
    });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeTouchesEnded)(JNIEnv* env, jclass, jintArray ids,
                                                           jfloatArray xs, jfloatArray ys) {
    guardedVoid("nativeTouchesEnded", [&] {
        queueTouches(env, "nativeTouchesEnded", EventDispatcher::TouchPhase::Ended, ids, xs, ys);
    });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeTouchesCancelled)(JNIEnv* env, jclass, jintArray ids,
                                                               jfloatArray xs, jfloatArray ys) {
    guardedVoid("nativeTouchesCancelled", [&] {
        queueTouches(env, "nativeTouchesCancelled", EventDispatcher::TouchPhase::Cancelled, ids, xs,
                     ys);
    });
}

// The back key was released; the game acts on the next frame.
JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeBackKeyReleased)(JNIEnv*, jclass) {
    guardedVoid("nativeBackKeyReleased", [] {
        if (library().driver.load() == Driver::None) {
            logOnce("nativeBackKeyReleased: the game is not running");
            return;
        }
        Stage::instance().queueKey(KeyCode::Back, true);
        Stage::instance().queueKey(KeyCode::Back, false);
    });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativePause)(JNIEnv*, jclass) {
    guardedVoid("nativePause", [] { setPaused("nativePause", true); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeResume)(JNIEnv*, jclass) {
    guardedVoid("nativeResume", [] { setPaused("nativeResume", false); });
}

// Flushes the store and ends the game, at once from any thread (from inside a frame: before the
// next). The next nativeSurfaceCreated launches a fresh game, as a cold start does: an activity
// recreated in the same process.
JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeStop)(JNIEnv*, jclass) {
    guardedVoid("nativeStop", stop);
}

}  // extern "C"
