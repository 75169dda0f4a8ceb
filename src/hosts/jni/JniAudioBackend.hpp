#pragma once

#include <jni.h>

#include <array>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.hpp"

namespace lumi::jni {

// Music and effects played by the host activity's static methods (on a phone: MediaPlayer for
// the music, SoundPool for the effects). A sound is named by its path inside the asset pack, as
// the platform's asset manager names it; a sound outside the pack by its absolute path. A method
// the host lacks is skipped, logged once; a host with none of them gets no backend at all.
class JniAudioBackend final : public AudioBackend {
  public:
    // Looks the methods up on the calling thread, which must be a Java thread (the activity's
    // class loader). Null, with one log line, when the activity has none of them.
    static std::unique_ptr<JniAudioBackend> create(JavaVM* vm, jclass activity);

    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override { return musicPlaying_; }

    bool loadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    // The host's name for a sound: its path inside the asset pack, or the path as it is.
    static std::string assetName(const std::string& path, const std::string& assetDirectory);

  private:
    enum Method {
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        SetMusicVolume,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
        MethodCount
    };
    struct MethodInfo {
        const char* name;
        const char* signature;
    };
    static const std::array<MethodInfo, MethodCount> kMethods;

    JniAudioBackend(JavaVM* vm, jclass activity) : vm_(vm), activity_(activity) {}

    // The calling thread's JNIEnv when the host has `method`, else null.
    JNIEnv* envFor(Method method);
    // Clears what the Java method threw; true when it did.
    bool threw(JNIEnv* env, Method method);
    void callVoid(Method method);
    void callWithVolume(Method method, float volume);
    jstring nameOf(JNIEnv* env, const std::string& path);

    JavaVM* const vm_;
    // A global reference the library holds for the process.
    const jclass activity_;
    std::array<jmethodID, MethodCount> methods_{};
    bool musicLoaded_ = false;
    bool musicPlaying_ = false;
};

}  // namespace lumi::jni
