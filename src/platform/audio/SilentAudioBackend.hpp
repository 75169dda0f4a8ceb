#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.hpp"

namespace lumi {

// Plays nothing but keeps the state a real device would have, so headless runs and tests can
// ask what is playing. Without a clock nothing ends by itself: a one-shot effect or track stays
// "playing" until it is stopped.
class SilentAudioBackend : public AudioBackend {
  public:
    struct Voice {
        unsigned id = 0;
        std::string path;
        bool loop = false;
        float pitch = 1;
        float pan = 0;
        float gain = 1;
        bool paused = false;
    };

    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override { musicVolume_ = volume; }
    bool isMusicPlaying() const override { return !musicPath_.empty() && !musicPaused_; }

    bool loadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override { voices_.clear(); }
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }

    // Empty when no music is loaded.
    const std::string& musicPath() const { return musicPath_; }
    bool musicLoops() const { return musicLoop_; }
    bool isMusicPaused() const { return !musicPath_.empty() && musicPaused_; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // Voices started and not stopped since, paused ones included.
    const std::vector<Voice>& voices() const { return voices_; }
    const std::set<std::string>& loadedEffects() const { return loaded_; }

  private:
    std::string musicPath_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::vector<Voice> voices_;
    std::set<std::string> loaded_;
    unsigned nextId_ = 1;
};

}  // namespace lumi
