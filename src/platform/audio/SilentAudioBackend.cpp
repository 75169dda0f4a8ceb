/*
 * Records music in a few fields and effects in a list of voices, with loads and plays succeeding
 * whatever the path. Playing an effect appends a voice, stopping erases it, and pausing marks just
 * the voices present then, so one started later runs unpaused.
 */
#include "platform/audio/SilentAudioBackend.hpp"

namespace lumi {

bool SilentAudioBackend::playMusic(const std::string& path, bool loop) {
    musicPath_ = path;
    musicLoop_ = loop;
    musicPaused_ = false;
    return true;
}

void SilentAudioBackend::pauseMusic() {
    musicPaused_ = true;
}

void SilentAudioBackend::resumeMusic() {
    musicPaused_ = false;
}

void SilentAudioBackend::stopMusic() {
    musicPath_.clear();
    musicPaused_ = false;
}

bool SilentAudioBackend::loadEffect(const std::string& path) {
    loaded_.insert(path);
    return true;
}

unsigned SilentAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                        float gain) {
    loaded_.insert(path);
    unsigned id = nextId_++;
    // Skips 0 when the counter wraps, because AudioEngine's playEffect uses 0 for nothing playing.
    if (nextId_ == 0) nextId_ = 1;
    voices_.push_back({id, path, loop, pitch, pan, gain, false});
    return id;
}

void SilentAudioBackend::stopEffect(unsigned id) {
    std::erase_if(voices_, [id](const Voice& voice) { return voice.id == id; });
}

void SilentAudioBackend::pauseAllEffects() {
    for (auto& voice : voices_)
        voice.paused = true;
}

void SilentAudioBackend::resumeAllEffects() {
    for (auto& voice : voices_)
        voice.paused = false;
}

}  // namespace lumi
