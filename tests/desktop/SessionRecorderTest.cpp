/*
 * Checks that a recorded session can be replayed: steps go into a SessionRecorder, come out as a
 * script, and the headless script parser has to accept that script. The first two tests send
 * single numbers through the formatter and the runner's number parser and demand the same value
 * back. The others use a fixture with a temporary file and a silenced log. The order is open, one
 * step per frame, close, then read the text.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "hosts/desktop/SessionRecorder.hpp"
#include "hosts/headless/Script.hpp"
#include "platform/core/Log.hpp"

namespace lumi {
namespace {

namespace fs = std::filesystem;
using Kind = RecordedStep::Kind;

// A number as the runner reads it: a double, made a float where a float is needed.
double runnerNumber(const std::string& text) {
    // NaN compares unequal to everything, so a failed parse cannot pass for a match in the caller.
    double value = NAN;
    EXPECT_TRUE(parseNumber(text, value)) << text;
    return value;
}

TEST(SessionRecorder, CoordinatesReadBackToTheSameFloat) {
    std::vector<float> values = {0,        -0.0f,  557,    102,   0.1f,
                                 1.0f / 3, 1e-30f, -1e30f, 16384, 1023.99994f};
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> design(-100, 2200);
    for (int i = 0; i < 20000; ++i)
        values.push_back(design(random));
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns reach every exponent, tiny and huge, which the even spread above
        // would miss. Infinities and NaN are dropped below, since they are not coordinates and NaN
        // never equals itself.
        uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float value : values) {
        std::string text = SessionRecorder::formatCoordinate(value);
        // The parser yields a double, so the text must survive the extra rounding down to float.
        // ASSERT stops at the first bad value instead of reporting thousands.
        ASSERT_EQ(static_cast<float>(runnerNumber(text)), value) << text;
    }
    EXPECT_EQ(SessionRecorder::formatCoordinate(557), "557");
}

TEST(SessionRecorder, WaitsRunTheirFrameCount) {
    // The runner's 60 frames a second turn a wait back into a count: 3 frames are written as 0.05,
    // and 0.05 * 60 rounds to 3. 200000 frames are about 55 minutes.
    for (uint64_t frames = 1; frames <= 200000; ++frames) {
        std::string text = SessionRecorder::formatWait(frames);
        ASSERT_EQ(std::lround(runnerNumber(text) * 60), long(frames)) << text;
    }
}

RecordedStep stepOf(Kind kind, Vec2 point = {}, std::string native = {}) {
    RecordedStep step;
    step.kind = kind;
    step.point = point;
    step.native = std::move(native);
    return step;
}

class Recording : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from writing to one file.
        path_ = fs::temp_directory_path() / ("lumi-recording-" + std::to_string(getpid()));
        setLogToStderr(false);
    }
    void TearDown() override {
        setLogToStderr(true);
        // Removing a file that was never made is no error, so tests that write nothing can share
        // this.
        fs::remove(path_);
    }
    std::string text() const {
        std::stringstream s;
        s << std::ifstream(path_).rdbuf();
        return s.str();
    }
    fs::path path_;
};

TEST_F(Recording, StepsBecomeRunnerCommandsThatTheRunnerAccepts) {
    SessionRecorder recorder;
    ASSERT_TRUE(recorder.open(path_, {7, {600, 800}, {"isMusicOn=bool:true", "odd key=int:3"}}));
    // An empty step stands for a frame in which nothing happened. The recorder counts such frames
    // and writes them as one wait before the next command.
    auto nothing = [&](int n) {
        for (int i = 0; i < n; ++i)
            recorder.step({});
    };
    nothing(3);
    recorder.step(stepOf(Kind::Down, {1.5f, 2}));
    recorder.step(stepOf(Kind::Move, {0.1f, 1023.25f}));
    nothing(1);
    recorder.step(stepOf(Kind::Up, {-4, 2000}));
    recorder.step(stepOf(Kind::Back));
    nothing(60);
    RecordedStep asked;
    // The first URL loses its fragment in the script, and the one with a blank gets no line at
    // all, as a blank separates the words of a command.
    asked.urlAnswers = {{"https://x.example/a?b=1#frag", false},
                        {"https://y.example/", true},
                        {"https://has blank", true}};
    recorder.step(asked);
    // The frame with the URL answers counts as well: 1 + 59 frames make the second "wait 1" in the
    // expected text.
    nothing(59);
    recorder.step(stepOf(Kind::Background));
    nothing(2);
    recorder.step(stepOf(Kind::Foreground));
    recorder.step(stepOf(Kind::Native, {}, "saveShareCallback"));
    nothing(7);
    // The file is read after closing, when the last 7 idle frames have been written as 7/60 =
    // 0.11666666666666667 seconds.
    recorder.close();

    const std::string expected =
        "# replay: --seed 7 --window 600x800 --kv isMusicOn=bool:true --kv 'odd key=int:3'\n"
        "wait 0.05\n"
        "down 1.5 2\n"
        "move 0.1 1023.25\n"
        "wait 0.016666666666666666\n"
        "up -4 2000\n"
        "back\n"
        "wait 1\n"
        "url-accept https://x.example/a?b=1 false\n"
        "url-accept https://y.example/ true\n"
        "wait 1\n"
        "background\n"
        "wait 0.03333333333333333\n"
        "foreground\n"
        "native saveShareCallback\n"
        "wait 0.11666666666666667\n";
    EXPECT_EQ(text(), expected);

    std::vector<ScriptCommand> commands;
    ScriptError error;
    ASSERT_TRUE(parseScript(text(), commands, error)) << error.line << ": " << error.message;
    // The replay header is a comment to the parser, so 16 lines give 15 commands.
    EXPECT_EQ(commands.size(), 15u);
}

TEST_F(Recording, AFamilyModeSessionReplaysInFamilyMode) {
    // The fourth field is the family flag. The empty list of store values must add no --kv to the
    // options.
    SessionRecorder::Start start{7, {600, 800}, {}, true};
    EXPECT_EQ(SessionRecorder::replayOptions(start), "--seed 7 --window 600x800 --family");
    start.family = false;
    EXPECT_EQ(SessionRecorder::replayOptions(start), "--seed 7 --window 600x800");
}

TEST_F(Recording, AnUnwritableFileIsRefusedWithALogLine) {
    SessionRecorder recorder;
    // path_ itself does not exist, so the folder below it cannot be opened for writing.
    EXPECT_FALSE(recorder.open((path_ / "no-such-dir" / "session.script").string(), {}));
    EXPECT_FALSE(recorder.isOpen());
    // Stepping and closing after a failed open must do no harm, so a host need not check before
    // each frame.
    recorder.step(stepOf(Kind::Back));
    recorder.close();
}

}  // namespace
}  // namespace lumi
