#pragma once

#include <string>

namespace lumi {

// What plays the sound. Paths are resolved, existing files; volumes are already clamped to
// [0, 1]. Calls come from the AudioEngine one at a time, so a backend needs no lock of its own.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // False when the file cannot be decoded; the current music is stopped either way.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() const = 0;

    // Decodes and caches an effect; false when the file cannot be decoded.
    virtual bool loadEffect(const std::string& path) = 0;
    // A non-zero id for the voice, or 0 when it cannot play (undecodable file, no voice). Pitch is
    // a playback-rate factor, pan runs from -1 (left) to 1 (right), gain scales the effects volume.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                                float gain) = 0;
    // Stops the one voice `id` gave; an id that has ended or was never given is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace lumi
