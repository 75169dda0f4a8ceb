// The host's natives arrive on threads of its own. These tests call them from many threads at once
// against the launched game (simulated host, no JVM, no GL) and check that their work waits for
// the next frame and runs there, on the loop thread, complete and in each caller's order.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.hpp"
#include "app/Globals.hpp"
#include "bridge/Natives.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Inspection.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Host.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "unit/audio/TraceCapture.hpp"

namespace lumi {
namespace {

constexpr int kCallers = 8;
constexpr int kRounds = 200;
// The store flushes (fsync) on every reward and banner change: those natives join every 50th
// round only, so the test stays fast on slow disks.
constexpr int kFlushingEvery = 50;
constexpr float kBanner = 100;
constexpr float kRatio = 1 - kBanner / 1024;

using ThreadIds = std::vector<std::thread::id>;

class ThreadNotingAudio : public SilentAudioBackend {
  public:
    void setMusicVolume(float volume) override {
        note();
        SilentAudioBackend::setMusicVolume(volume);
    }
    void setEffectsVolume(float volume) override {
        note();
        SilentAudioBackend::setEffectsVolume(volume);
    }
    ThreadIds threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

  private:
    void note() {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::this_thread::get_id());
    }
    mutable std::mutex mutex_;
    ThreadIds threads_;
};

class ThreadNotingHost : public HostBackend {
  public:
    struct Call {
        std::string method;
        std::thread::id thread;
    };
    bool openURL(const std::string&) override { return true; }
    bool callStaticVoidMethod(const std::string&, const std::string& method, const std::string&,
                              const std::vector<HostArg>&) override {
        note(method);
        return true;
    }
    std::optional<bool> callStaticBooleanMethod(const std::string&, const std::string& method,
                                                const std::string&,
                                                const std::vector<HostArg>&) override {
        note(method);
        return false;
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    void note(const std::string& method) {
        std::lock_guard lock(mutex_);
        calls_.push_back({method, std::this_thread::get_id()});
    }
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// The game launched as the headless runner launches it, in a scratch writable directory.
class NativesThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogToStderr(false);
        Stage::instance().reset();
        previousWritable_ = FileUtils::instance().getWritablePath();
        FileUtils::instance().setWritablePath(dir_.dir());
        KeyValueStore::instance().clear();
        KeyValueStore::instance().load(dir_.file(KeyValueStore::kDefaultFileName));
        Host::instance().setBackend(host_);
        auto audio = std::make_unique<ThreadNotingAudio>();
        audio_ = audio.get();
        AudioEngine::instance().setBackend(std::move(audio));

        app_.reset(createApplication());
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        step(3);
        // No interstitial requested yet, so every rewarded-ad failure asks the host.
        isFullAdDisplay = false;
        isShareRunning = true;
    }

    void TearDown() override {
        Stage::instance().reset();
        app_.reset();
        Inspection::instance().clear();
        Host::instance().setBackend(nullptr);
        AudioEngine::instance().reset();
        KeyValueStore::instance().clear();
        FileUtils::instance().setWritablePath(previousWritable_);
        isShareRunning = false;
        setLogToStderr(true);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            Stage::instance().frame(1.0 / 60);
    }

    // Each caller runs `round(i)` for i in [0, kRounds), all released at once.
    template <typename Round>
    void fromCallers(Round round) {
        std::atomic<bool> go{false};
        std::vector<std::thread> callers;
        for (int c = 0; c < kCallers; ++c) {
            callers.emplace_back([&] {
                while (!go)
                    std::this_thread::yield();
                for (int i = 0; i < kRounds; ++i)
                    round(i);
            });
        }
        go = true;
        for (auto& caller : callers)
            caller.join();
    }

    // Every native once per round, the flushing ones every kFlushingEvery-th round; counts the
    // text answers that differ from the build settings.
    void everyNative(int round, std::atomic<int>& wrongText) {
        natives::volumeOff();
        natives::volumeOn();
        natives::saveShareCallback();
        if (natives::initScaleVal() != build::kSdkKey) ++wrongText;
        if (natives::initStartApp() != build::kAdNetworkId) ++wrongText;
        if (round % kFlushingEvery == 0) {
            natives::resetviewscale(kBanner);
            natives::resetviewscale1();
            natives::rewardAdSuccessCallback();
            natives::rewardAdFailedCallback();
        }
    }

    static constexpr int kFlushingRounds = kRounds / kFlushingEvery;

    // Done after a storm, from one more thread: the state it leaves is known.
    void lastWordFromOneThread() {
        std::thread([] {
            natives::volumeOff();
            natives::volumeOn();
            natives::resetviewscale(kBanner);
            natives::rewardAdFailedCallback();
        }).join();
    }

    void expectLastWord() {
        AudioEngine& audio = AudioEngine::instance();
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.1f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
        EXPECT_FLOAT_EQ(KeyValueStore::instance().getFloatForKey("AdScaleRatio"), kRatio);
        EXPECT_EQ(KeyValueStore::instance().getIntegerForKey(REWARD_AD), 2);
        EXPECT_FALSE(isShareRunning);
    }

    size_t callsOf(const std::string& method) const {
        size_t n = 0;
        for (const auto& call : host_->calls())
            n += call.method == method;
        return n;
    }

    test::TempDir dir_;
    std::string previousWritable_;
    std::unique_ptr<Application> app_;
    std::shared_ptr<ThreadNotingHost> host_ = std::make_shared<ThreadNotingHost>();
    ThreadNotingAudio* audio_ = nullptr;
};

TEST_F(NativesThreadTest, WorkFromManyThreadsWaitsForTheFrameAndRunsOnTheLoop) {
    const std::thread::id loop = std::this_thread::get_id();
    const nlohmann::json storeBefore = KeyValueStore::instance().snapshot();
    const size_t audioBefore = audio_->threads().size();
    std::atomic<int> wrongText{0};

    fromCallers([&](int round) { everyNative(round, wrongText); });
    lastWordFromOneThread();
    EXPECT_EQ(wrongText, 0);

    // Queued, not done: nothing has changed before the loop runs a frame.
    EXPECT_FLOAT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(AudioEngine::instance().getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio_->threads().size(), audioBefore);
    EXPECT_EQ(KeyValueStore::instance().snapshot(), storeBefore);
    EXPECT_TRUE(host_->calls().empty());
    EXPECT_TRUE(isShareRunning);

    step();
    ThreadIds audioThreads = audio_->threads();
    // Music is on: volumeOff and volumeOn each set both volumes.
    EXPECT_EQ(audioThreads.size() - audioBefore, size_t(2 * 2 * (kCallers * kRounds + 1)));
    for (auto id : audioThreads)
        EXPECT_EQ(id, loop);
    EXPECT_EQ(callsOf("Ads_No_Display"), size_t(kCallers * kFlushingRounds + 1));
    for (const auto& call : host_->calls())
        EXPECT_EQ(call.thread, loop) << call.method;
    expectLastWord();
}

TEST_F(NativesThreadTest, NativesArrivingDuringFramesAreNeitherLostNorRunOffTheLoop) {
    const std::thread::id loop = std::this_thread::get_id();
    std::atomic<int> wrongText{0};
    std::atomic<bool> calling{true};
    std::thread storm([&] {
        fromCallers([&](int round) { everyNative(round, wrongText); });
        lastWordFromOneThread();
        calling = false;
    });
    int frames = 0;
    while (calling) {
        step();
        ++frames;
    }
    storm.join();
    step();

    EXPECT_EQ(wrongText, 0);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(callsOf("Ads_No_Display"), size_t(kCallers * kFlushingRounds + 1));
    for (const auto& call : host_->calls())
        EXPECT_EQ(call.thread, loop) << call.method;
    for (auto id : audio_->threads())
        EXPECT_EQ(id, loop);
    expectLastWord();
}

}  // namespace
}  // namespace lumi
