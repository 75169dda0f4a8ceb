#pragma once

#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.hpp"

namespace lumi {

// Background music and sound effects by file name (resolved like every asset: asset directory
// first, then the writable directory). Every call is traced as the game made it, even when the
// file is missing, so a run's trace does not depend on which sounds a pack happens to hold; a
// missing or undecodable file is logged once per name and then skipped. Volumes are clamped to
// [0, 1]; a non-finite volume is ignored (and not traced, since nothing changed). Safe to call
// from any thread.
//
// Effects have an owner and an end. The owner is the scene that was running when the effect
// started (told by the stage); when that scene starts to be left, its looping effects and its
// voice lines stop, so no sound outlives the scene that made it. The end comes from the file's
// own length on the stage's clock (simulated time), never from the device, so a run is the same
// on every host.
//
// Voice lines (the files named by setVoiceLines) are heard whole, one at a time: a line asked for
// while another plays waits and starts when that one ends (traced as "effect" then, and as
// "voice" "wait" when asked); a line that is playing or waiting is not started again ("voice"
// "skip"). stopAllEffects leaves them alone; only leaving their scene cuts them.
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

    // A voice id, or 0 when nothing plays now (missing file, or a voice line that waits or is
    // already playing). Pitch must be positive, pan lies in [-1, 1], gain in [0, 1]; values
    // outside are clamped, non-finite ones replaced by the defaults.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    // Stops the effect `id` gave, traced as "effect-stop" when it was still sounding.
    void stopEffect(unsigned id);
    // Stops every effect but the voice lines; the trace names the files it cut short.
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;
    // Decodes an effect ahead of its first play; not traced, as it changes nothing audible.
    void preloadEffect(const std::string& file);

    // The files that are spoken lines (the game knows which of its sounds speak).
    void setVoiceLines(std::set<std::string> files);
    bool isVoiceLine(const std::string& file) const;
    // The stage's clock: ends effects whose time is up and starts the voice line that waits.
    void advanceTo(double seconds);
    // From the stage: `scene` is the running scene from now on, and `leaving` (may be null)
    // starts to be left, so its loops and voice lines stop.
    void sceneChanged(const void* leaving, const void* scene);
    // Files sounding now by the engine's reckoning (looping ones until stopped), oldest first.
    std::vector<std::string> soundingEffects() const;

  private:
    AudioEngine();

    // The full path of a sound, or empty (with a log line the first time) when it is missing.
    std::string resolve(const std::string& file);
    void reportUnreadable(const std::string& file);

    static constexpr double kForever = std::numeric_limits<double>::infinity();

    struct Sounding {
        unsigned id = 0;
        std::string file;
        bool loop = false;
        bool voice = false;
        const void* owner = nullptr;
        double end = kForever;
    };
    struct Waiting {
        std::string file;
        std::string path;
        const void* owner = nullptr;
        float pitch = 1, pan = 0, gain = 1;
    };

    unsigned start(const std::string& file, const std::string& path, bool loop, float pitch,
                   float pan, float gain, const void* owner);
    double lengthOf(const std::string& file, const std::string& path);
    bool hasEnded(const Sounding& v) const;
    bool voicePlaying() const;
    void forgetEnded();
    void startWaitingVoice();
    void clearEffects();

    mutable std::mutex mutex_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Sounding> sounding_;
    std::deque<Waiting> waiting_;
    std::set<std::string> voiceLines_;
    std::map<std::string, double> lengths_;
    const void* owner_ = nullptr;
    double now_ = 0;
    std::optional<double> pausedAt_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::set<std::string> reported_;
};

}  // namespace lumi
