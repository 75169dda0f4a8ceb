/*
 * Plays the game's music and sound effects through SDL_mixer. open() brings the audio device up
 * and hands an Impl to the backend, or returns null when there is no device; Impl's destructor
 * takes it all down again. An effect goes from the chunk cache to a mixer channel, and each start
 * gets a voice id noted against that channel, which is how stopEffect finds it later. The volumes
 * are kept in Impl because a sound started later needs the current setting applied to it.
 */
#include "hosts/desktop/audio/SdlMixerAudioBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.hpp"

namespace lumi {

namespace {

constexpr const char* kTag = "audio";
// Also the length of the per-channel vectors in Impl: open() allocates this many mixer channels,
// so a channel number can index both vectors.
constexpr int kChannels = 32;

// The sound libraries under SDL (ALSA's above all) print their own lines straight to the
// process's stderr while they look for a device; SDL offers no switch for that. Standard error
// is pointed at /dev/null while the device is opened, unless the log is verbose.
class QuietStderr {
  public:
    QuietStderr() {
        // saved_ stays -1 on the early returns, which tells the destructor that there is nothing
        // to restore.
        if (isVerboseLog()) return;
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        // Text already buffered has to leave before the switch, or it would end up in /dev/null.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

std::unique_ptr<SdlMixerAudioBackend> playSilently(const std::string& why) {
    log(kTag, why);
    logWarning(kTag, "no sound device: playing silently");
    return nullptr;
}

// Maps a level onto the mixer's scale of 0 to 128: 0.5 gives 64, and 1.5 is clamped to 128.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

struct SdlMixerAudioBackend::Impl {
    // A null chunk remembers a file that failed to decode, so it is not decoded again.
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    std::string musicPath;
    float musicVolume = 1;
    float effectsVolume = 1;
    std::vector<float> channelGain = std::vector<float>(kChannels, 1.0f);
    // The voice id each channel last played, so that one voice can be stopped by its id.
    std::vector<unsigned> channelVoice = std::vector<unsigned>(kChannels, 0u);
    unsigned nextVoice = 1;

    Mix_Chunk* chunk(const std::string& path) {
        auto [it, inserted] = chunks.try_emplace(path, nullptr);
        if (inserted) it->second = Mix_LoadWAV(path.c_str());
        return it->second;
    }

    ~Impl() {
        // Playback stops before the chunks and the music are freed, and they are freed while the
        // mixer is still open; the device and SDL's audio subsystem go last.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : chunks)
            if (chunk) Mix_FreeChunk(chunk);
        if (music) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open() {
    std::string failure;
    {
        // Lives only for this block, so stderr is back in place before the failure is logged
        // below.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = std::string("no audio device: ") + SDL_GetError();
        } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            failure = std::string("cannot open the audio device: ") + Mix_GetError();
            // Undoes the successful SDL_InitSubSystem, since no Impl will exist to do it.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!failure.empty()) return playSilently(failure);
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logWarning(kTag, std::string("no MP3 decoder: the game plays without sound (") +
                             Mix_GetError() + ")");
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlMixerAudioBackend>(
        new SdlMixerAudioBackend(std::make_unique<Impl>()));
}

SdlMixerAudioBackend::SdlMixerAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlMixerAudioBackend::~SdlMixerAudioBackend() = default;

bool SdlMixerAudioBackend::playMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    // Replaying the same path reuses the loaded music and starts it from the beginning. After a
    // failed load musicPath is empty and music is null, so the next call tries the file again.
    if (!impl_->music || impl_->musicPath != path) {
        if (impl_->music) Mix_FreeMusic(impl_->music);
        impl_->music = Mix_LoadMUS(path.c_str());
        impl_->musicPath = impl_->music ? path : std::string();
        if (!impl_->music) return false;
    }
    Mix_VolumeMusic(mixerVolume(impl_->musicVolume));
    // Here the number counts plays, so 1 is once; Mix_PlayChannel in playEffect counts repeats, so
    // there 0 is once.
    return Mix_PlayMusic(impl_->music, loop ? -1 : 1) == 0;
}

void SdlMixerAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}

void SdlMixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    impl_->musicVolume = volume;
    Mix_VolumeMusic(mixerVolume(volume));
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    // Mix_PlayingMusic also reports paused music as playing, hence the second test.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

bool SdlMixerAudioBackend::loadEffect(const std::string& path) {
    return impl_->chunk(path) != nullptr;
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, bool loop, float, float pan,
                                          float gain) {
    Mix_Chunk* chunk = impl_->chunk(path);
    if (!chunk) return 0;
    int loops = loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        // Every voice busy: the oldest one gives way, as a child's next tap matters more.
        int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunk, loops);
        }
    }
    if (channel < 0 || channel >= kChannels) return 0;
    // Kept so that setEffectsVolume can rescale a sounding voice without losing its own gain: a
    // volume of 0.5 and a gain of 0.5 give 0.25, mixer volume 32.
    impl_->channelGain[channel] = gain;
    Mix_Volume(channel, mixerVolume(impl_->effectsVolume * gain));
    // Full volume on both sides at the centre also drops any panning of the channel's last use.
    auto side = [](float level) {
        // Only the side away from the sound gets quieter: pan 0.25 gives 191 on the left, while
        // the right's 1.25 is capped to 255.
        return static_cast<Uint8>(std::lround(255 * std::min(1.0f, level)));
    };
    Mix_SetPanning(channel, side(1 - pan), side(1 + pan));
    unsigned voice = impl_->nextVoice++;
    // Zero means that no voice was started, so the counter skips it when it wraps.
    if (impl_->nextVoice == 0) impl_->nextVoice = 1;
    impl_->channelVoice[channel] = voice;
    return voice;
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    // Idle channels hold 0, so looking for it would match them.
    if (id == 0) return;
    for (int channel = 0; channel < kChannels; ++channel)
        if (impl_->channelVoice[channel] == id) {
            // An id whose channel has since been reused is no longer in the table, so a late stop
            // cannot cut off the newer sound.
            impl_->channelVoice[channel] = 0;
            if (Mix_Playing(channel)) Mix_HaltChannel(channel);
        }
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    impl_->effectsVolume = volume;
    for (int channel = 0; channel < kChannels; ++channel)
        Mix_Volume(channel, mixerVolume(volume * impl_->channelGain[channel]));
}

int SdlMixerAudioBackend::playingEffectCount() const {
    return Mix_Playing(-1);
}

}  // namespace lumi
