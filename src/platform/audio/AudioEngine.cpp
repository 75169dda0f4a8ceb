/*
 * Puts one mutex around a replaceable backend, so that calls from several threads reach it one
 * after another. Play and preload requests turn a file name into a path through resolve, and what
 * the backend then fails to play or load goes to reportUnreadable; both share the set of names
 * already logged. Volumes are kept here as well as in the backend, so that a newly installed one
 * can be given them. The private helpers expect the lock to be held, while public methods take it
 * themselves.
 */
#include "platform/audio/AudioEngine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi {

namespace {

constexpr const char* kTag = "audio";

// The finite test has to come first: std::clamp would return a NaN unchanged and turn an infinity
// into a bound instead of the fallback. With the pitch limits 1/16 and 16, a pitch of 40 becomes
// 16, 0 becomes 1/16 and infinity becomes 1.
float sanitized(float value, float fallback, float low, float high, const char* what) {
    if (!std::isfinite(value)) {
        logf(kTag, "effect %s is not a finite number; using %g", what, fallback);
        return fallback;
    }
    return std::clamp(value, low, high);
}

}  // namespace

AudioEngine& AudioEngine::instance() {
    // Allocated and not deleted, so the engine still exists for code that runs during static
    // destruction.
    static AudioEngine* engine = new AudioEngine();
    return *engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard lock(mutex_);
    if (backend_) {
        // The outgoing backend is silenced before the assignment below destroys it.
        backend_->stopMusic();
        backend_->stopAllEffects();
    }
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

AudioBackend& AudioEngine::backend() {
    std::lock_guard lock(mutex_);
    return *backend_;
}

void AudioEngine::reset() {
    // Must run before the lock below is taken: setBackend locks the same non-recursive mutex, so
    // nesting the two would deadlock. It also hands over the old volumes, which is why they are
    // set again here.
    setBackend(nullptr);
    std::lock_guard lock(mutex_);
    musicVolume_ = effectsVolume_ = 1;
    backend_->setMusicVolume(1);
    backend_->setEffectsVolume(1);
    reported_.clear();
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string path = FileUtils::instance().fullPathForFilename(file);
    // The insert runs only for an empty path and reports true only for a new name, so a missing
    // file is logged once until reset clears the set.
    if (path.empty() && reported_.insert(file).second)
        logWarning(kTag, "missing sound file: " + file);
    return path;
}

void AudioEngine::reportUnreadable(const std::string& file) {
    if (reported_.insert(file).second) logWarning(kTag, "cannot play sound file: " + file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::lock_guard lock(mutex_);
    Trace::instance().music("play", file, loop);
    std::string path = resolve(file);
    if (path.empty()) {
        // A missing track still ends the current one, as playMusic does for a file it cannot
        // decode.
        backend_->stopMusic();
        return;
    }
    if (!backend_->playMusic(path, loop)) reportUnreadable(file);
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard lock(mutex_);
    Trace::instance().music("pause");
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard lock(mutex_);
    Trace::instance().music("resume");
    backend_->resumeMusic();
}

void AudioEngine::stopBackgroundMusic() {
    std::lock_guard lock(mutex_);
    Trace::instance().music("stop");
    backend_->stopMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    // Clamping would let a NaN through, so it is turned away before it can be stored and handed to
    // a later backend.
    if (!std::isfinite(volume)) {
        log(kTag, "music volume ignored: not a finite number");
        return;
    }
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Trace::instance().volume("music", musicVolume_);
    backend_->setMusicVolume(musicVolume_);
}

float AudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard lock(mutex_);
    return musicVolume_;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard lock(mutex_);
    return backend_->isMusicPlaying();
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    std::lock_guard lock(mutex_);
    Trace::instance().effect(file, loop);
    std::string path = resolve(file);
    if (path.empty()) return 0;
    pitch = sanitized(pitch, 1, 1.0f / 16, 16, "pitch");
    pan = sanitized(pan, 0, -1, 1, "pan");
    gain = sanitized(gain, 1, 0, 1, "gain");
    unsigned id = backend_->playEffect(path, loop, pitch, pan, gain);
    if (id == 0) reportUnreadable(file);
    return id;
}

void AudioEngine::stopAllEffects() {
    std::lock_guard lock(mutex_);
    Trace::instance().effects("stop");
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    Trace::instance().effects("pause");
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    Trace::instance().effects("resume");
    backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    if (!std::isfinite(volume)) {
        log(kTag, "effects volume ignored: not a finite number");
        return;
    }
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Trace::instance().volume("effects", effectsVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

float AudioEngine::getEffectsVolume() const {
    std::lock_guard lock(mutex_);
    return effectsVolume_;
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::lock_guard lock(mutex_);
    std::string path = resolve(file);
    if (path.empty()) return;
    if (!backend_->loadEffect(path)) reportUnreadable(file);
}

}  // namespace lumi
