/*
 * Plays music and effects through a replaceable backend and keeps its own record of which effects
 * are sounding and when they end, so that voice lines are heard one at a time. The clock is
 * whatever advanceTo was last given; end times are computed against it, not asked of the backend.
 * playEffect starts a sound, queues a voice line behind the current one or skips a repeat, and
 * advanceTo and sceneChanged start queued lines once the way is free. Helpers such as start,
 * forgetEnded and startWaitingVoice take no lock and expect the caller to hold mutex_.
 */
#include "platform/audio/AudioEngine.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/audio/SoundLength.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi {

namespace {

constexpr const char* kTag = "audio";

// The finite check comes first because std::clamp hands a NaN straight through. A pitch of 40
// becomes 16, while an infinite one becomes the fallback 1.
float sanitized(float value, float fallback, float low, float high, const char* what) {
    if (!std::isfinite(value)) {
        logf(kTag, "effect %s is not a finite number; using %g", what, fallback);
        return fallback;
    }
    return std::clamp(value, low, high);
}

}  // namespace

// The engine is allocated once and never deleted, so it stays usable while other static objects
// are destroyed at exit.
AudioEngine& AudioEngine::instance() {
    static AudioEngine* engine = new AudioEngine();
    return *engine;
}

// Starting on the silent backend lets the other methods use backend_ without a null check.
AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard lock(mutex_);
    if (backend_) {
        backend_->stopMusic();
        backend_->stopAllEffects();
    }
    // The recorded ids belong to the old backend and mean nothing to the next one.
    clearEffects();
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // A new backend knows nothing of volumes set earlier, so the stored ones are handed over.
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

AudioBackend& AudioEngine::backend() {
    std::lock_guard lock(mutex_);
    return *backend_;
}

void AudioEngine::reset() {
    // setBackend takes mutex_ itself, so it runs before the lock below. It passes on the old
    // volumes, which is why they are set again after being reset to 1.
    setBackend(nullptr);
    std::lock_guard lock(mutex_);
    musicVolume_ = effectsVolume_ = 1;
    backend_->setMusicVolume(1);
    backend_->setEffectsVolume(1);
    reported_.clear();
    voiceLines_.clear();
    lengths_.clear();
    owner_ = nullptr;
    now_ = 0;
    pausedAt_.reset();
}

void AudioEngine::clearEffects() {
    sounding_.clear();
    waiting_.clear();
}

// Returns an empty path for a missing file. The warning appears once per name until reset, and
// reported_ is shared with reportUnreadable, so a name logged by either is not logged again.
std::string AudioEngine::resolve(const std::string& file) {
    std::string path = FileUtils::instance().fullPathForFilename(file);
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
        // A missing file silences the current music, just as the backend does for a file it cannot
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

// Returns the backend's id, or 0 when nothing started now: the file failed, or a voice line was
// queued or skipped. If line A is sounding, a request for B is queued and a second request for B
// is skipped; a looping sound or an ordinary effect starts at once.
unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    std::lock_guard lock(mutex_);
    pitch = sanitized(pitch, 1, 1.0f / 16, 16, "pitch");
    pan = sanitized(pan, 0, -1, 1, "pan");
    gain = sanitized(gain, 1, 0, 1, "gain");
    if (!loop && voiceLines_.contains(file)) {
        // Without this, a line that has just ended would still count as playing and its repeat
        // would be skipped.
        forgetEnded();
        auto same = [&](const auto& v) { return v.file == file; };
        const bool playing = std::any_of(sounding_.begin(), sounding_.end(),
                                         [&](const auto& v) { return v.voice && v.file == file; });
        if (playing || std::any_of(waiting_.begin(), waiting_.end(), same)) {
            Trace::instance().event("voice", {{"op", "skip"}, {"file", file}});
            return 0;
        }
        // A non-empty queue also makes a new line wait, which keeps the order of requests when the
        // previous line was stopped but the next has not yet started.
        if (voicePlaying() || !waiting_.empty()) {
            std::string path = resolve(file);
            Trace::instance().event("voice", {{"op", "wait"}, {"file", file}});
            // The current owner is stored with the request, so that sceneChanged can drop the line
            // if its scene leaves before its turn.
            waiting_.push_back({file, path, owner_, pitch, pan, gain});
            return 0;
        }
    }
    return start(file, resolve(file), loop, pitch, pan, gain, owner_);
}

unsigned AudioEngine::start(const std::string& file, const std::string& path, bool loop,
                            float pitch, float pan, float gain, const void* owner) {
    // Traced before the path check, so a request for a missing file is recorded too.
    Trace::instance().effect(file, loop);
    if (path.empty()) return 0;
    unsigned id = backend_->playEffect(path, loop, pitch, pan, gain);
    if (id == 0) {
        reportUnreadable(file);
        return 0;
    }
    Sounding v;
    v.id = id;
    v.file = file;
    v.loop = loop;
    v.voice = !loop && voiceLines_.contains(file);
    v.owner = owner;
    // A higher pitch shortens the sound: 3 seconds at pitch 2, started at 10, end at 11.5. An
    // unknown length counts as 0, so the entry has ended as soon as it is made.
    v.end = loop ? kForever : now_ + lengthOf(file, path) / pitch;
    sounding_.push_back(std::move(v));
    return id;
}

// Cached by resolved path, unknown lengths included (as 0), so each file is measured once until
// reset.
double AudioEngine::lengthOf(const std::string& file, const std::string& path) {
    auto it = lengths_.find(path);
    if (it != lengths_.end()) return it->second;
    std::optional<double> length = soundLengthOfFile(path);
    // Only a voice line's length changes what is heard (the next one waits for it).
    if (!length && voiceLines_.contains(file))
        logf(kTag, "length of %s unknown: the next voice line will not wait for it", file.c_str());
    return lengths_[path] = length.value_or(0);
}

bool AudioEngine::hasEnded(const Sounding& v) const {
    // The tolerance of the stage's timers: a line ends in the frame whose time reaches its end.
    return v.end <= now_ + 1e-6;
}

bool AudioEngine::voicePlaying() const {
    return std::any_of(sounding_.begin(), sounding_.end(),
                       [this](const Sounding& v) { return v.voice && !hasEnded(v); });
}

void AudioEngine::forgetEnded() {
    // The clock may run past the end of a held sound; its entry must survive for resumeAllEffects
    // to move that end.
    if (pausedAt_) return;
    std::erase_if(sounding_, [this](const Sounding& v) { return hasEnded(v); });
}

void AudioEngine::startWaitingVoice() {
    if (pausedAt_) return;
    // Loops because a line that fails to start, or has no known length, does not hold the voice;
    // the next one then gets its turn in the same call.
    while (!waiting_.empty() && !voicePlaying()) {
        Waiting w = std::move(waiting_.front());
        waiting_.pop_front();
        start(w.file, w.path, false, w.pitch, w.pan, w.gain, w.owner);
    }
}

void AudioEngine::advanceTo(double seconds) {
    std::lock_guard lock(mutex_);
    // A clock that went back (the stage was reset) starts a new run.
    if (seconds < now_) clearEffects();
    // The clock moves first, so that ended lines are judged by the new time and a line started
    // here counts its length from it.
    now_ = seconds;
    forgetEnded();
    startWaitingVoice();
}

// Stopping a voice line does not start the next one; that happens at the next advanceTo.
void AudioEngine::stopEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    if (id == 0) return;
    forgetEnded();
    auto it = std::find_if(sounding_.begin(), sounding_.end(),
                           [id](const Sounding& v) { return v.id == id; });
    if (it == sounding_.end()) return;
    Trace::instance().event("effect-stop",
                            {{"file", it->file}, {"loop", it->loop}, {"why", "call"}});
    backend_->stopEffect(id);
    sounding_.erase(it);
}

// Voice lines that are still playing, and those waiting, are spared. One backend call is enough
// when no voice is playing; otherwise the other effects are stopped one by one.
void AudioEngine::stopAllEffects() {
    std::lock_guard lock(mutex_);
    forgetEnded();
    nlohmann::json stopped = nlohmann::json::array();
    for (const Sounding& v : sounding_)
        if (!v.voice) stopped.push_back(v.file);
    Trace::instance().event("effects", {{"op", "stop"}, {"stopped", stopped}});
    if (!voicePlaying()) {
        backend_->stopAllEffects();
        sounding_.clear();
        return;
    }
    for (const Sounding& v : sounding_)
        if (!v.voice) backend_->stopEffect(v.id);
    std::erase_if(sounding_, [](const Sounding& v) { return !v.voice; });
}

// Stops the loops and voice lines of the leaving scene and drops its queued lines, while its
// ordinary one-shot effects ring out. The scene pointers are only compared, never dereferenced.
void AudioEngine::sceneChanged(const void* leaving, const void* scene) {
    std::lock_guard lock(mutex_);
    // Set even when no scene is leaving, so that later effects belong to the new scene.
    owner_ = scene;
    if (!leaving) return;
    forgetEnded();
    for (const Sounding& v : sounding_) {
        if (v.owner != leaving || !(v.loop || v.voice)) continue;
        Trace::instance().event("effect-stop",
                                {{"file", v.file}, {"loop", v.loop}, {"why", "scene left"}});
        backend_->stopEffect(v.id);
    }
    std::erase_if(sounding_, [leaving](const Sounding& v) {
        return v.owner == leaving && (v.loop || v.voice);
    });
    for (const Waiting& w : waiting_)
        if (w.owner == leaving)
            Trace::instance().event("voice", {{"op", "drop"}, {"file", w.file}});
    std::erase_if(waiting_, [leaving](const Waiting& w) { return w.owner == leaving; });
    startWaitingVoice();
}

void AudioEngine::setVoiceLines(std::set<std::string> files) {
    std::lock_guard lock(mutex_);
    // Names are matched as given to playEffect, not as resolved paths. Sounds already started keep
    // the kind they had.
    voiceLines_ = std::move(files);
}

bool AudioEngine::isVoiceLine(const std::string& file) const {
    std::lock_guard lock(mutex_);
    return voiceLines_.contains(file);
}

std::vector<std::string> AudioEngine::soundingEffects() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // Ended entries stay in the list until forgetEnded runs, so they are filtered out here.
    for (const Sounding& v : sounding_)
        if (!hasEnded(v)) out.push_back(v.file);
    return out;
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    Trace::instance().effects("pause");
    backend_->pauseAllEffects();
    // A paused line has not ended: its end moves on by the time it was held.
    if (!pausedAt_) pausedAt_ = now_;
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    Trace::instance().effects("resume");
    backend_->resumeAllEffects();
    if (!pausedAt_) return;
    // A line due to end at 11.5, paused at 10 and resumed at 15, was held for 5 and now ends at
    // 16.5. A second pause in between does not change the starting point.
    const double held = now_ - *pausedAt_;
    pausedAt_.reset();
    for (Sounding& v : sounding_)
        v.end += held;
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
