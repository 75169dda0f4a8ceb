/*
 * Drives the shared AudioEngine with a SilentAudioBackend in place of a sound device and checks
 * each call from two sides: what the backend then holds and which events the trace records. The
 * engine is a singleton, so the fixture resets it around a test and swaps in a scratch asset
 * directory. The second half derives a fixture with spoken lines of known length and moves the
 * engine's clock by hand, so queueing, pausing and scene changes are tested at exact times without
 * waiting. The order of calls matters throughout, since each step builds on the sounds already
 * started.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/audio/AudioEngine.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/storage/FileUtils.hpp"
#include "unit/audio/TraceCapture.hpp"

namespace lumi {
namespace {

using nlohmann::json;

class AudioEngineTest : public ::testing::Test {
  protected:
    // The asset directory is set before a sound is asked for, because the engine looks names up
    // there. The three-byte files only have to exist: the silent backend starts them without
    // decoding.
    void SetUp() override {
        savedAssets_ = FileUtils::instance().getAssetDirectory();
        FileUtils::instance().setAssetDirectory(assets_.dir());
        for (const char* name : {"bg_music.mp3", "tap button.mp3", "shower.mp3"})
            assets_.write(name, "ID3");
        audio().reset();
        auto backend = std::make_unique<SilentAudioBackend>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. It is good
        // only while the engine keeps this backend.
        silent_ = backend.get();
        audio().setBackend(std::move(backend));
    }
    // The engine and FileUtils outlive the test, so both are put back; otherwise the next test
    // would look for sounds in a directory that is gone.
    void TearDown() override {
        audio().reset();
        FileUtils::instance().setAssetDirectory(savedAssets_);
    }

    static AudioEngine& audio() { return AudioEngine::instance(); }
    std::string asset(const std::string& name) const { return assets_.file(name); }

    test::TempDir assets_;
    std::string savedAssets_;
    SilentAudioBackend* silent_ = nullptr;
};

TEST_F(AudioEngineTest, EveryCallWritesItsTraceEvent) {
    test::TraceCapture trace;
    // The calls build on each other: the stop event can name shower.mp3 only because the looping
    // effect was started earlier, and it does not name the one-shot tap. The volumes 0.5 and 0.0
    // are exact in binary, so float and JSON number compare equal; 0.1f would not.
    const std::vector<std::pair<std::function<void()>, json>> cases = {
        {[] { audio().playBackgroundMusic("bg_music.mp3", true); },
         {{"ev", "music"}, {"op", "play"}, {"file", "bg_music.mp3"}, {"loop", true}}},
        {[] { audio().pauseBackgroundMusic(); }, {{"ev", "music"}, {"op", "pause"}}},
        {[] { audio().resumeBackgroundMusic(); }, {{"ev", "music"}, {"op", "resume"}}},
        {[] { audio().stopBackgroundMusic(); }, {{"ev", "music"}, {"op", "stop"}}},
        {[] { audio().setBackgroundMusicVolume(0.5f); }, {{"ev", "volume"}, {"music", 0.5}}},
        {[] { audio().playEffect("tap button.mp3"); },
         {{"ev", "effect"}, {"file", "tap button.mp3"}, {"loop", false}}},
        {[] { audio().playEffect("shower.mp3", true); },
         {{"ev", "effect"}, {"file", "shower.mp3"}, {"loop", true}}},
        {[] { audio().pauseAllEffects(); }, {{"ev", "effects"}, {"op", "pause"}}},
        {[] { audio().resumeAllEffects(); }, {{"ev", "effects"}, {"op", "resume"}}},
        {[] { audio().stopAllEffects(); },
         {{"ev", "effects"}, {"op", "stop"}, {"stopped", {"shower.mp3"}}}},
        {[] { audio().setEffectsVolume(0.0f); }, {{"ev", "volume"}, {"effects", 0.0}}},
    };
    std::vector<json> expected;
    for (const auto& [call, event] : cases) {
        call();
        expected.push_back(event);
    }
    // Comparing the whole list also proves that no call adds an extra event, such as a log line.
    EXPECT_EQ(trace.events(), expected);
}

TEST_F(AudioEngineTest, BackendFollowsMusicAndEffects) {
    audio().playBackgroundMusic("bg_music.mp3", true);
    EXPECT_EQ(silent_->musicPath(), asset("bg_music.mp3"));
    EXPECT_TRUE(silent_->musicLoops());
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(silent_->isMusicPaused());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    unsigned tap = audio().playEffect("tap button.mp3");
    // After the loop flag come pitch, pan and gain.
    unsigned shower = audio().playEffect("shower.mp3", true, 1, 0.25f, 0.5f);
    EXPECT_NE(tap, 0u);
    EXPECT_NE(shower, 0u);
    EXPECT_NE(tap, shower);
    ASSERT_EQ(silent_->voices().size(), 2u);
    // Voices are listed in the order they started, so index 1 is the shower. The reference is read
    // before stopAllEffects empties the list.
    const auto& voice = silent_->voices()[1];
    EXPECT_EQ(voice.path, asset("shower.mp3"));
    EXPECT_TRUE(voice.loop);
    EXPECT_FLOAT_EQ(voice.pan, 0.25f);
    EXPECT_FLOAT_EQ(voice.gain, 0.5f);

    audio().pauseAllEffects();
    EXPECT_TRUE(silent_->voices()[0].paused && silent_->voices()[1].paused);
    audio().resumeAllEffects();
    EXPECT_FALSE(silent_->voices()[0].paused || silent_->voices()[1].paused);
    audio().stopAllEffects();
    EXPECT_TRUE(silent_->voices().empty());

    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(silent_->musicPath().empty());
}

TEST_F(AudioEngineTest, MissingSoundIsTracedLoggedOnceAndSkipped) {
    test::TraceCapture trace;
    audio().playBackgroundMusic("bg_music.mp3", true);
    // An id of 0 means that no voice was started.
    EXPECT_EQ(audio().playEffect("gone.mp3"), 0u);
    EXPECT_EQ(audio().playEffect("gone.mp3", true), 0u);
    audio().preloadEffect("gone.mp3");
    audio().playBackgroundMusic("gone.mp3", true);
    audio().playBackgroundMusic("also gone.mp3");

    EXPECT_TRUE(silent_->voices().empty());
    EXPECT_TRUE(silent_->loadedEffects().empty());
    // Asking for another track ends the current one even when the new one cannot play.
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The request is traced even when nothing can play: two playEffect calls, and three music
    // calls counting the one that worked. preloadEffect adds no effect event.
    EXPECT_EQ(trace.events("effect").size(), 2u);
    EXPECT_EQ(trace.events("music").size(), 3u);
    std::vector<json> logs = trace.events("log");
    // Five requests give two logs, because the warning is kept to one per file name, whether the
    // file was asked for as effect, preload or music.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], json({{"ev", "log"},
                             {"tag", "audio"},
                             {"text", "missing sound file: gone.mp3"},
                             {"level", "warning"}}));
    EXPECT_EQ(logs[1]["text"], "missing sound file: also gone.mp3");
}

TEST_F(AudioEngineTest, UndecodableSoundIsLoggedOnce) {
    // Keeps the silent backend but refuses at the calls that load or start a sound. The files
    // themselves exist, so the engine gets past its missing-file check and reports the other
    // failure.
    struct BrokenDecoder : SilentAudioBackend {
        bool playMusic(const std::string&, bool) override { return false; }
        bool loadEffect(const std::string&) override { return false; }
        unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    };
    // This replaces the fixture's backend, so silent_ must not be used in the rest of this test.
    audio().setBackend(std::make_unique<BrokenDecoder>());
    test::TraceCapture trace;
    audio().preloadEffect("tap button.mp3");
    // The preload has already logged this file, so the failed play adds no second line.
    EXPECT_EQ(audio().playEffect("tap button.mp3"), 0u);
    audio().playBackgroundMusic("bg_music.mp3");
    audio().playBackgroundMusic("bg_music.mp3");
    std::vector<json> logs = trace.events("log");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0]["text"], "cannot play sound file: tap button.mp3");
    EXPECT_EQ(logs[1]["text"], "cannot play sound file: bg_music.mp3");
}

TEST_F(AudioEngineTest, VolumesClampAndIgnoreNonFiniteValues) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float input;
        float expected;
        bool traced;
    };
    // The rows run in order on one engine, and the last two depend on it: NaN and -inf expect 1.0
    // because that is what 1.5 was clamped to just before. Negative infinity is ignored like NaN,
    // not clamped to 0.
    const Case cases[] = {
        {0.1f, 0.1f, true}, {-0.5f, 0.0f, true}, {0.7f, 0.7f, true},
        {1.5f, 1.0f, true}, {nan, 1.0f, false},  {-inf, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // A new capture for each row lets the event counts below start from zero.
        test::TraceCapture trace;
        audio().setBackgroundMusicVolume(c.input);
        audio().setEffectsVolume(c.input);
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.expected);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), c.expected);
        EXPECT_FLOAT_EQ(silent_->musicVolume(), c.expected);
        EXPECT_FLOAT_EQ(silent_->effectsVolume(), c.expected);
        std::vector<json> volumes = trace.events("volume");
        if (c.traced) {
            // Index 0 comes from the music setter and index 1 from the effects setter, in the
            // order called above.
            ASSERT_EQ(volumes.size(), 2u);
            EXPECT_FLOAT_EQ(volumes[0]["music"].get<float>(), c.expected);
            EXPECT_FLOAT_EQ(volumes[1]["effects"].get<float>(), c.expected);
            EXPECT_TRUE(trace.events("log").empty());
        } else {
            EXPECT_TRUE(volumes.empty());
            // One log from each setter. Unlike the missing-file warning it is not held back after
            // the first time: the -inf row logs again after the NaN row.
            EXPECT_EQ(trace.events("log").size(), 2u);
        }
    }
}

TEST_F(AudioEngineTest, EffectParametersAreKeptInRange) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    test::TraceCapture trace;
    audio().playEffect("tap button.mp3", false, 0, -3, 2);
    audio().playEffect("tap button.mp3", false, nan, nan, nan);
    // One log for each NaN of the second call. The out-of-range values of the first call are
    // clamped without a log, as with the volumes.
    EXPECT_EQ(trace.events("log").size(), 3u);
    ASSERT_EQ(silent_->voices().size(), 2u);
    const auto& clamped = silent_->voices()[0];
    // A pitch of 0 must end up above zero; the exact lower limit is left open here.
    EXPECT_GT(clamped.pitch, 0.0f);
    EXPECT_FLOAT_EQ(clamped.pan, -1.0f);
    EXPECT_FLOAT_EQ(clamped.gain, 1.0f);
    const auto& defaults = silent_->voices()[1];
    EXPECT_FLOAT_EQ(defaults.pitch, 1.0f);
    EXPECT_FLOAT_EQ(defaults.pan, 0.0f);
    EXPECT_FLOAT_EQ(defaults.gain, 1.0f);
}

// The volumes belong to the engine, not the device: setBackend has to hand them to the new
// backend, or it would play at its own defaults until the next volume change.
TEST_F(AudioEngineTest, NewBackendStartsWithTheCurrentVolumes) {
    audio().setBackgroundMusicVolume(0.1f);
    audio().setEffectsVolume(0.5f);
    auto next = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend* installed = next.get();
    audio().setBackend(std::move(next));
    EXPECT_FLOAT_EQ(installed->musicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(installed->effectsVolume(), 0.5f);
}

}  // namespace
}  // namespace lumi

namespace lumi {
namespace {

// Spoken lines of known length: MPEG 2 layer III frames of 576 samples at 16 kHz (36 ms each).
std::string spoken(int frames) {
    // Four header bytes and 140 zeros make a 144-byte frame. At 36 ms each, 50 frames last 50 *
    // 0.036 = 1.8 s.
    const std::string header = "\xFF\xF3\x48\xC0";
    std::string out;
    for (int i = 0; i < frames; ++i)
        out += header + std::string(140, '\0');
    return out;
}

// Adds files whose length can be worked out from their frames, the list of names that count as
// spoken lines, and a clock that starts at 0.
class VoiceLineTest : public AudioEngineTest {
  protected:
    void SetUp() override {
        // The base must run first: it resets the engine and installs the backend that the settings
        // below apply to.
        AudioEngineTest::SetUp();
        assets_.write("greeting.mp3", spoken(50));  // 1.8 s
        assets_.write("prompt.mp3", spoken(25));    // 0.9 s
        assets_.write("tap.mp3", spoken(5));        // 0.18 s, an effect
        // tap.mp3 and shower.mp3 are left out of the list, so they are treated as plain effects
        // and neither wait nor hold up a line.
        audio().setVoiceLines({"greeting.mp3", "prompt.mp3"});
        audio().advanceTo(0);
    }

    static json voice(const char* op, const char* file) {
        return {{"ev", "voice"}, {"op", op}, {"file", file}};
    }
    static json effect(const char* file, bool loop = false) {
        return {{"ev", "effect"}, {"file", file}, {"loop", loop}};
    }
    // Names what the backend still holds, in starting order. The backend stores full paths, so
    // they are cut to the file name.
    std::vector<std::string> playing() const {
        std::vector<std::string> out;
        for (const auto& v : silent_->voices())
            out.push_back(std::filesystem::path(v.path).filename().string());
        return out;
    }
};

TEST_F(VoiceLineTest, ALineAskedForWhileAnotherPlaysWaitsAndNoneStartsTwice) {
    test::TraceCapture trace;
    EXPECT_NE(audio().playEffect("greeting.mp3"), 0u);
    // Here 0 means that the line is waiting, not that it failed.
    EXPECT_EQ(audio().playEffect("prompt.mp3"), 0u);
    // Both are skipped for different reasons: the greeting is still sounding, the prompt is
    // already in the queue.
    audio().playEffect("greeting.mp3");
    audio().playEffect("prompt.mp3");
    audio().advanceTo(1.7);
    EXPECT_EQ(playing(), std::vector<std::string>{"greeting.mp3"});
    // The greeting ends at exactly 1.8, and that instant is enough to start the prompt. It lasts
    // 0.9 s, so at 2.7 it is over and may be asked for again.
    audio().advanceTo(1.8);
    audio().advanceTo(2.7);
    audio().playEffect("prompt.mp3");
    // The parentheses around the vector keep the macro from splitting its argument at the commas
    // inside the braces.
    EXPECT_EQ(trace.events(), (std::vector<json>{
                                  effect("greeting.mp3"), voice("wait", "prompt.mp3"),
                                  voice("skip", "greeting.mp3"), voice("skip", "prompt.mp3"),
                                  effect("prompt.mp3"),  // at 1.8, as the greeting ends
                                  effect("prompt.mp3"),  // at 2.7, once the first has ended
                              }));
}

TEST_F(VoiceLineTest, StoppingAllEffectsSparesTheLinesAndNamesWhatItCut) {
    test::TraceCapture trace;
    audio().playEffect("greeting.mp3");
    audio().playEffect("tap.mp3");
    audio().playEffect("shower.mp3", true);
    audio().advanceTo(0.5);  // the tap has ended
    audio().stopAllEffects();
    EXPECT_EQ(
        trace.events("effects"),
        (std::vector<json>{{{"ev", "effects"}, {"op", "stop"}, {"stopped", {"shower.mp3"}}}}));
    // The silent device keeps what has ended by itself (the tap); the loop is gone.
    EXPECT_EQ(playing(), (std::vector<std::string>{"greeting.mp3", "tap.mp3"}));
    // The engine's own view goes by length: at 0.5 the 0.18 s tap is over, while the 1.8 s
    // greeting still sounds.
    EXPECT_EQ(audio().soundingEffects(), std::vector<std::string>{"greeting.mp3"});
}

TEST_F(VoiceLineTest, LeavingASceneStopsItsLoopsAndLinesButNotTheNextScenes) {
    // Only the addresses matter; they stand for two scenes.
    int first = 0, second = 0;
    // No scene is left here, so this just makes the first scene the owner of the sounds that
    // follow.
    audio().sceneChanged(nullptr, &first);
    audio().playEffect("shower.mp3", true);
    audio().playEffect("greeting.mp3");
    audio().playEffect("prompt.mp3");
    audio().playEffect("tap.mp3");
    test::TraceCapture trace;
    // The loop and the sounding greeting are stopped, and the waiting prompt is dropped without
    // having played. The tap is a short one-shot and may ring out into the next scene.
    audio().sceneChanged(&first, &second);
    audio().playEffect("shower.mp3", true);
    // The same change is reported twice. The shower started in between belongs to the second scene
    // and must survive.
    audio().sceneChanged(&first, &second);  // the first scene exits at the end of its fade
    EXPECT_EQ(
        trace.events(),
        (std::vector<json>{
            {{"ev", "effect-stop"}, {"file", "shower.mp3"}, {"loop", true}, {"why", "scene left"}},
            {{"ev", "effect-stop"},
             {"file", "greeting.mp3"},
             {"loop", false},
             {"why", "scene left"}},
            voice("drop", "prompt.mp3"),
            effect("shower.mp3", true),
        }));
    EXPECT_EQ(playing(), (std::vector<std::string>{"tap.mp3", "shower.mp3"}));
}

// The greeting has 1.8 - 1.0 = 0.8 s left when paused. Resumed at 3.0 it ends at 3.8, so the
// prompt must still wait at 3.7.
TEST_F(VoiceLineTest, ALinePausedWithTheAppEndsThatMuchLater) {
    audio().playEffect("greeting.mp3");
    audio().advanceTo(1.0);
    audio().pauseAllEffects();
    audio().advanceTo(3.0);  // in the background for 2 s
    audio().resumeAllEffects();
    test::TraceCapture trace;
    audio().playEffect("prompt.mp3");
    audio().advanceTo(3.7);
    EXPECT_EQ(trace.events(), std::vector<json>{voice("wait", "prompt.mp3")});
    audio().advanceTo(3.8);
    EXPECT_EQ(trace.events().back(), effect("prompt.mp3"));
}

}  // namespace
}  // namespace lumi
