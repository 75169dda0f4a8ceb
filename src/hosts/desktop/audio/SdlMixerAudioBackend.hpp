#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.hpp"

namespace lumi {

// Real sound through SDL2_mixer: effects as cached chunks (by path), music streamed. The driver
// is SDL's choice; SDL_AUDIODRIVER=dummy gives a working silent device. SDL_mixer has no
// playback-rate control, so pitch is ignored. One instance at a time: the mixer is global.
class SdlMixerAudioBackend : public AudioBackend {
  public:
    // Null, with a log line, when no audio device can be opened.
    static std::unique_ptr<SdlMixerAudioBackend> open();
    ~SdlMixerAudioBackend() override;

    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

    bool loadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    // Effect voices currently sounding (paused ones included).
    int playingEffectCount() const;

  private:
    struct Impl;

    explicit SdlMixerAudioBackend(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace lumi
