/*
 * Runs the SDL mixer backend on SDL's dummy audio driver, so real decoding and voice handling are
 * tested without a sound card. The sound is a WAV file built in memory and written to a scratch
 * directory, next to a file that is not sound. The backend is first called directly, for effects
 * and then for music, and afterwards handed to the AudioEngine to check the same device by asset
 * name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/desktop/audio/SdlMixerAudioBackend.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/storage/FileUtils.hpp"
#include "unit/audio/TraceCapture.hpp"

namespace lumi {
namespace {

// Writes the lowest byte first, as WAV fields need: 22050 is 0x5622, so two bytes give 22 56.
// `bytes` must not exceed 4, the size of the value.
void appendLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Half a second of a 440 Hz tone: 16-bit mono PCM at 22050 Hz.
std::string toneWav() {
    constexpr uint32_t rate = 22050;
    constexpr uint32_t samples = rate / 2;
    constexpr uint32_t dataBytes = samples * 2;
    std::string wav = "RIFF";
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
    // chunk's head make the 36.
    appendLe(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    appendLe(wav, 16, 4);        // fmt chunk size
    appendLe(wav, 1, 2);         // PCM
    appendLe(wav, 1, 2);         // channels
    appendLe(wav, rate, 4);      // sample rate
    appendLe(wav, rate * 2, 4);  // byte rate
    appendLe(wav, 2, 2);         // block align
    appendLe(wav, 16, 2);        // bits per sample
    wav += "data";
    appendLe(wav, dataBytes, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        double value = 8000 * std::sin(2 * M_PI * 440 * i / rate);
        // Going through int16_t first keeps the bit pattern of negative samples, so -1 is stored
        // as FF FF. Converting a negative double straight to an unsigned type is undefined.
        appendLe(wav, static_cast<uint16_t>(static_cast<int16_t>(value)), 2);
    }
    return wav;
}

TEST(SdlMixerAudioBackend, PlaysEffectsAndMusicOnTheDummyDevice) {
    // Must come before open(), since SDL reads the variable when it starts its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDir dir;
    dir.write("tone.wav", toneWav());
    // The file exists, so failures with it come from decoding and not from a missing path.
    dir.write("noise.wav", "this is not a sound");

    auto backend = SdlMixerAudioBackend::open();
    ASSERT_TRUE(backend);
    const std::string tone = dir.file("tone.wav");

    EXPECT_TRUE(backend->loadEffect(tone));
    EXPECT_FALSE(backend->loadEffect(dir.file("noise.wav")));
    // The voices loop because the tone lasts only half a second; a one-shot could end by itself
    // and upset the counts below.
    const unsigned left = backend->playEffect(tone, true, 1, -0.5f, 0.8f);
    EXPECT_NE(left, 0u);
    EXPECT_NE(backend->playEffect(tone, true, 1, 0, 1), 0u);
    EXPECT_EQ(backend->playingEffectCount(), 2);
    // One voice stops by its id; an id already stopped, or never given, changes nothing.
    backend->stopEffect(left);
    EXPECT_EQ(backend->playingEffectCount(), 1);
    backend->stopEffect(left);
    backend->stopEffect(12345);
    EXPECT_EQ(backend->playingEffectCount(), 1);
    EXPECT_NE(backend->playEffect(tone, true, 1, 0, 1), 0u);
    EXPECT_EQ(backend->playingEffectCount(), 2);
    backend->pauseAllEffects();
    backend->resumeAllEffects();
    backend->stopAllEffects();
    EXPECT_EQ(backend->playingEffectCount(), 0);

    EXPECT_TRUE(backend->playMusic(tone, true));
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->pauseMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->resumeMusic();
    EXPECT_TRUE(backend->isMusicPlaying());
    // A track that cannot be decoded still ends the one that was playing.
    EXPECT_FALSE(backend->playMusic(dir.file("noise.wav"), true));
    EXPECT_FALSE(backend->isMusicPlaying());
    EXPECT_TRUE(backend->playMusic(tone, true));
    backend->stopMusic();
    EXPECT_FALSE(backend->isMusicPlaying());

    // The same device behind the engine, by asset name.
    std::string savedAssets = FileUtils::instance().getAssetDirectory();
    FileUtils::instance().setAssetDirectory(dir.dir());
    {
        test::TraceCapture trace;
        // The engine owns the backend from here on and `backend` is empty, so the remaining calls
        // go through the engine.
        AudioEngine::instance().setBackend(std::move(backend));
        AudioEngine::instance().playBackgroundMusic("tone.wav", true);
        EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying());
        EXPECT_NE(AudioEngine::instance().playEffect("tone.wav"), 0u);
        EXPECT_EQ(AudioEngine::instance().playEffect("noise.wav"), 0u);
        EXPECT_EQ(AudioEngine::instance().playEffect("noise.wav"), 0u);
        AudioEngine::instance().reset();
        auto logs = trace.events("log");
        // Two failed plays of the same file leave a single log line.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0]["text"], "cannot play sound file: noise.wav");
    }
    FileUtils::instance().setAssetDirectory(savedAssets);
}

}  // namespace
}  // namespace lumi
