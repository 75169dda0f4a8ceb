/*
 * Forwards the engine's music and effect requests to static methods of the host's activity class
 * through JNI. The method IDs are resolved once at creation, and later calls index them by the
 * same enum value that indexes the name table. A request fetches the calling thread's JNIEnv,
 * makes its Java call and then clears a thrown exception, so a failing host costs a sound and not
 * the game. Whether music plays is tracked here in two flags; the host is not asked.
 */
#include "hosts/jni/JniAudioBackend.hpp"

#include <cstdint>

#include "hosts/jni/JniHostBackend.hpp"
#include "hosts/jni/JniStrings.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi::jni {

namespace {
// Name given to a thread that has to be attached to the JVM for an audio call.
constexpr const char* kAudioThreadName = "lumi-audio";
}  // namespace

const std::array<JniAudioBackend::MethodInfo, JniAudioBackend::MethodCount>
    JniAudioBackend::kMethods = {{
        {"playMusic", "(Ljava/lang/String;Z)Z"},
        {"pauseMusic", "()V"},
        {"resumeMusic", "()V"},
        {"stopMusic", "()V"},
        {"setMusicVolume", "(F)V"},
        {"preloadEffect", "(Ljava/lang/String;)Z"},
        {"playEffect", "(Ljava/lang/String;ZFFF)I"},
        {"stopEffect", "(I)V"},
        {"stopAllEffects", "()V"},
        {"pauseAllEffects", "()V"},
        {"resumeAllEffects", "()V"},
        {"setEffectsVolume", "(F)V"},
    }};

std::unique_ptr<JniAudioBackend> JniAudioBackend::create(JavaVM* vm, jclass activity) {
    JNIEnv* env = currentEnv(vm, kAudioThreadName);
    if (!env || !activity) return nullptr;
    std::unique_ptr<JniAudioBackend> backend(new JniAudioBackend(vm, activity));
    std::string missing;
    bool any = false;
    for (size_t i = 0; i < MethodCount; ++i) {
        jmethodID id = env->GetStaticMethodID(activity, kMethods[i].name, kMethods[i].signature);
        if (!id) {
            // A failed lookup leaves a NoSuchMethodError pending, which must be cleared before the
            // next JNI lookup.
            env->ExceptionClear();
            missing += std::string(missing.empty() ? "" : ", ") + kMethods[i].name;
        }
        // A null ID is kept too: envFor reads it as a method to skip.
        backend->methods_[i] = id;
        any = any || id;
    }
    if (!any) {
        logWarning("audio",
                   "the host activity has no audio methods (playMusic, playEffect ...): "
                   "playing silently");
        return nullptr;
    }
    if (!missing.empty())
        logWarning("audio", "the host activity lacks the audio methods " + missing +
                                "; those calls are skipped");
    return backend;
}

// With the directory "assets", "assets/bgm/a.ogg" becomes "bgm/a.ogg", while "assets2/a.ogg" stays
// whole because the prefix must end at a slash.
std::string JniAudioBackend::assetName(const std::string& path, const std::string& assetDirectory) {
    if (assetDirectory.empty() || !path.starts_with(assetDirectory)) return path;
    size_t start = assetDirectory.size();
    if (assetDirectory.back() != '/') {
        if (path.size() <= start || path[start] != '/') return path;
        ++start;
    }
    return path.substr(start);
}

// The JNIEnv is fetched per call because it belongs to one thread and must not be kept for
// another.
JNIEnv* JniAudioBackend::envFor(Method method) {
    if (!methods_[method]) return nullptr;
    return currentEnv(vm_, kAudioThreadName);
}

// Must follow each Java call, before its result is used: after a throw the returned value means
// nothing, and most JNI functions may not be called while an exception is pending.
bool JniAudioBackend::threw(JNIEnv* env, Method method) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    log("audio", std::string("host method ") + kMethods[method].name + " threw");
    return true;
}

// Returns a local reference that the caller deletes, or null when no string could be made.
jstring JniAudioBackend::nameOf(JNIEnv* env, const std::string& path) {
    return newString(env, assetName(path, FileUtils::instance().getAssetDirectory()));
}

void JniAudioBackend::callVoid(Method method) {
    JNIEnv* env = envFor(method);
    if (!env) return;
    env->CallStaticVoidMethod(activity_, methods_[method]);
    threw(env, method);
}

void JniAudioBackend::callWithVolume(Method method, float volume) {
    JNIEnv* env = envFor(method);
    if (!env) return;
    env->CallStaticVoidMethod(activity_, methods_[method], static_cast<jfloat>(volume));
    threw(env, method);
}

bool JniAudioBackend::playMusic(const std::string& path, bool loop) {
    // Cleared first, so that each early return below leaves no music marked as loaded.
    musicLoaded_ = false;
    musicPlaying_ = false;
    JNIEnv* env = envFor(PlayMusic);
    if (!env) return false;
    jstring name = nameOf(env, path);
    if (!name) return false;
    jboolean played = env->CallStaticBooleanMethod(activity_, methods_[PlayMusic], name,
                                                   loop ? JNI_TRUE : JNI_FALSE);
    // Allowed with an exception pending. On a natively attached thread, local references would
    // otherwise pile up until it detaches.
    env->DeleteLocalRef(name);
    if (threw(env, PlayMusic) || !played) return false;
    musicLoaded_ = true;
    musicPlaying_ = true;
    return true;
}

void JniAudioBackend::pauseMusic() {
    // musicLoaded_ stays set, which lets resumeMusic mark the track as playing again.
    musicPlaying_ = false;
    callVoid(PauseMusic);
}

void JniAudioBackend::resumeMusic() {
    // After a stop or a failed start nothing is loaded, so a resume does not report music as
    // playing.
    musicPlaying_ = musicLoaded_;
    callVoid(ResumeMusic);
}

void JniAudioBackend::stopMusic() {
    musicLoaded_ = false;
    musicPlaying_ = false;
    callVoid(StopMusic);
}

void JniAudioBackend::setMusicVolume(float volume) {
    callWithVolume(SetMusicVolume, volume);
}

bool JniAudioBackend::loadEffect(const std::string& path) {
    JNIEnv* env = envFor(PreloadEffect);
    if (!env) return false;
    jstring name = nameOf(env, path);
    if (!name) return false;
    jboolean loaded = env->CallStaticBooleanMethod(activity_, methods_[PreloadEffect], name);
    env->DeleteLocalRef(name);
    return !threw(env, PreloadEffect) && loaded;
}

unsigned JniAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
    JNIEnv* env = envFor(PlayEffect);
    if (!env) return 0;
    jstring name = nameOf(env, path);
    if (!name) return 0;
    jint stream = env->CallStaticIntMethod(activity_, methods_[PlayEffect], name,
                                           loop ? JNI_TRUE : JNI_FALSE, static_cast<jfloat>(pitch),
                                           static_cast<jfloat>(pan), static_cast<jfloat>(gain));
    env->DeleteLocalRef(name);
    // 0 tells the caller that no effect started. Negative answers must end here too: -1 cast to
    // unsigned would look like the valid id 4294967295.
    if (threw(env, PlayEffect) || stream <= 0) return 0;
    return static_cast<unsigned>(stream);
}

void JniAudioBackend::stopEffect(unsigned id) {
    JNIEnv* env = envFor(StopEffect);
    // Ids from playEffect are between 1 and INT32_MAX; a larger one would not fit the jint the
    // host takes.
    if (!env || id == 0 || id > static_cast<unsigned>(INT32_MAX)) return;
    env->CallStaticVoidMethod(activity_, methods_[StopEffect], static_cast<jint>(id));
    threw(env, StopEffect);
}

void JniAudioBackend::stopAllEffects() {
    callVoid(StopAllEffects);
}

void JniAudioBackend::pauseAllEffects() {
    callVoid(PauseAllEffects);
}

void JniAudioBackend::resumeAllEffects() {
    callVoid(ResumeAllEffects);
}

void JniAudioBackend::setEffectsVolume(float volume) {
    callWithVolume(SetEffectsVolume, volume);
}

}  // namespace lumi::jni
