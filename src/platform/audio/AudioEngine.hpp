#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/audio/AudioBackend.hpp"

namespace lumi {

// Background music and sound effects by file name (resolved like every asset: asset directory
// first, then the writable directory). Every call is traced as the game made it, even when the
// file is missing, so a run's trace does not depend on which sounds a pack happens to hold; a
// missing or undecodable file is logged once per name and then skipped. Volumes are clamped to
// [0, 1]; a non-finite volume is ignored (and not traced, since nothing changed). Safe to call
// from any thread.
class AudioEngine {
  public:
    static AudioEngine& instance();

    // Takes over the backend (null installs a silent one) and hands it the current volumes.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // The installed backend; valid until the next setBackend or reset.
    AudioBackend& backend();
    // A fresh silent backend, volumes 1, no music, and missing names may be reported again.
    void reset();

    // Starts the track from its beginning, replacing any current one.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;
    bool isBackgroundMusicPlaying() const;

    // A voice id, or 0 when nothing plays (missing file). Pitch must be positive, pan lies in
    // [-1, 1], gain in [0, 1]; values outside are clamped, non-finite ones replaced by the
    // defaults.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;
    // Decodes an effect ahead of its first play; not traced, as it changes nothing audible.
    void preloadEffect(const std::string& file);

  private:
    AudioEngine();

    // The full path of a sound, or empty (with a log line the first time) when it is missing.
    std::string resolve(const std::string& file);
    void reportUnreadable(const std::string& file);

    mutable std::mutex mutex_;
    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::set<std::string> reported_;
};

}  // namespace lumi
