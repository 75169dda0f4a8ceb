/*
 * Drives the probe runner with short inline scripts and checks the results through the exit code,
 * standard error, the trace, JSON read-outs and screenshots. The fixture prepares a one-picture
 * asset folder and its run method hands that to runScript. Scripts that play must exit with 0.
 * Refused scripts and options must exit with 2 and a message saying what was wrong.
 */
#include <gtest/gtest.h>

#include "Picture.hpp"
#include "RunnerHarness.hpp"

namespace lumi::test {
namespace {

namespace fs = std::filesystem;

// The asset folder is named after the process id, so tests in one process share it and SetUp
// writes the same picture again each time. The picture is 120 by 60 pixels, the size the dump test
// expects of the button.
class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets_ = fs::temp_directory_path() / ("lumi-probe-assets-" + std::to_string(getpid()));
        fs::create_directories(assets_);
        ASSERT_TRUE(writeSolidPng(assets_ / "probe_button.png", 120, 60, 0xff6fa8ff));
    }

    // The options are taken by value because --assets is appended to them here.
    RunResult run(const std::string& script, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--assets", assets_.string()});
        return runScript(LUMI_PROBE_RUNNER, script, extra);
    }

    fs::path assets_;
};

TEST_F(RunnerTest, PlaysAScriptAndWritesTraceDumpGlobalsAndStore) {
    RunResult r = run(R"(# a tap, a fade to the second scene, then every read-out
wait 0.5
tap 100 100
tap-image probe_button.png
back
wait 1.2
dump dump.json
globals globals.json
kv kv.json
)");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    auto scenes = r.events("scene");
    // The sizes are asserted, not just expected, because the indexing below would run past the end
    // of a shorter list.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "Probe_Scene");
    EXPECT_TRUE(scenes[0]["fade"].is_null());
    EXPECT_EQ(scenes[1]["name"], "Probe_Scene_B");
    EXPECT_EQ(scenes[1]["fade"], 1.0);

    auto effects = r.events("effect");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]["file"], "tap.mp3");
    EXPECT_EQ(effects[0]["loop"], false);

    // Input goes off for the fade and comes back when it ends, one second later.
    auto input = r.events("input");
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0]["enabled"], false);
    EXPECT_EQ(input[1]["enabled"], true);
    EXPECT_NEAR(input[1]["t"].get<double>() - input[0]["t"].get<double>(), 1.0, 1e-6);

    auto dump = r.readJson("dump.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["class"], "Scene");
    ASSERT_EQ(dump["children"].size(), 1u);
    const auto& layer = dump["children"][0];
    EXPECT_EQ(layer["class"], "Probe_Scene_B");
    ASSERT_EQ(layer["children"].size(), 1u);
    const auto& button = layer["children"][0];
    EXPECT_EQ(button["class"], "Sprite");
    EXPECT_EQ(button["image"], "probe_button.png");
    EXPECT_EQ(button["tag"], 7);
    EXPECT_EQ(button["w"], 120);
    // A box is x, y, width, height. This one is centred on (600, 200), from 540 + 120 / 2 and 170
    // + 60 / 2, which is the point the screenshot test taps and samples.
    EXPECT_EQ(button["box"], nlohmann::json({540, 170, 120, 60}));

    auto globals = r.readJson("globals.json");
    // The tap by position and the tap by picture both count, in the globals and in the store
    // alike.
    EXPECT_EQ(globals["probeTaps"], 2);
    auto kv = r.readJson("kv.json");
    EXPECT_EQ(kv["probe_taps"], 2);
}

// The probe scene logs where each finger event lands.
std::vector<std::string> fingerEvents(const RunResult& r) {
    std::vector<std::string> out;
    // Other parts may write to the log too, so only lines tagged "probe" are kept.
    for (const auto& e : r.events("log"))
        if (e["tag"] == "probe") out.push_back(e["text"]);
    return out;
}

TEST_F(RunnerTest, PathSpreadsItsMovesEvenlyAlongThePolyline) {
    // 40 + 20 points long: six moves land every 10 points, round the corner.
    RunResult r = run("wait 0.1\npath 0.1 100 100 140 100 140 120\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // The touch begins on the first point, which is not one of the six moves. Six moves in 0.1 s
    // is one for each sixtieth of a second.
    EXPECT_EQ(fingerEvents(r),
              (std::vector<std::string>{"began 100 100", "moved 110 100", "moved 120 100",
                                        "moved 130 100", "moved 140 100", "moved 140 110",
                                        "moved 140 120"}));
    EXPECT_EQ(r.events("effect").size(), 1u) << "one release at the end";

    // In turn: a single point, an odd number of coordinates, and a negative time.
    for (const char* bad : {"path 1 100 100\n", "path 1 100 100 140\n", "path -1 1 2 3 4\n"}) {
        RunResult b = run(bad);
        EXPECT_EQ(b.exitCode, 2) << bad;
        EXPECT_NE(b.stderrText.find("script:1:"), std::string::npos) << bad;
    }
}

TEST_F(RunnerTest, BackgroundCancelsATouchThatIsDown) {
    RunResult r = run("wait 0.1\ndown 100 100\nmove 120 100\nbackground\nforeground\nup 120 100\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // The cancel is reported at the last moved position, and the later "up" adds no fourth event.
    EXPECT_EQ(fingerEvents(r),
              (std::vector<std::string>{"began 100 100", "moved 120 100", "cancelled 120 100"}));
    EXPECT_TRUE(r.events("effect").empty()) << "the late release belongs to no finger";
}

TEST_F(RunnerTest, NativeRunsOnTheLoopThread) {
    RunResult r = run("native probeNative\nnative probeNative 5\nglobals g.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto g = r.readJson("g.json");
    // Both calls count, the one without an argument and the one with 5.
    EXPECT_EQ(g["probeNativeCalls"], 2);
    EXPECT_EQ(g["probeNativeOnLoop"], true);
}

TEST_F(RunnerTest, KvOptionSeedsTheStoreBeforeLaunch) {
    // Settings have the form key=type:value. The value 0.75 is exact in binary, so it passes
    // through a float unchanged and can be compared as a double.
    RunResult r = run("kv kv.json\n", {"--kv", "isSoundOn=bool:false", "--kv", "level=int:3",
                                       "--kv", "AdScaleRatio=float:0.75"});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto kv = r.readJson("kv.json");
    EXPECT_EQ(kv["isSoundOn"], false);
    EXPECT_EQ(kv["level"], 3);
    EXPECT_TRUE(kv["AdScaleRatio"].is_number_float());
    EXPECT_DOUBLE_EQ(kv["AdScaleRatio"].get<double>(), 0.75);
}

TEST_F(RunnerTest, BadLinesStopWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"wait 1\n\n  jump 3 4\n", "script:3: unknown command 'jump'"},
        {"# comment\ntap 10 abc\n", "script:2: not a number: 'abc'"},
        {"tap 10\n", "script:1: 'tap' takes 2 argument(s), got 1"},
        {"wait 1 2\n", "script:1: 'wait' takes 1 argument(s), got 2"},
        {"wait nan\n", "script:1: not a number: 'nan'"},
        {"wait -1\n", "script:1: negative time: '-1'"},
        {"wait 1e300\n", "script:1: time longer than a day: '1e300'"},
        {"drag 1 1 2 2 1e300\n", "script:1: time longer than a day: '1e300'"},
        {"path 1e300 0 0 5 5\n", "script:1: time longer than a day: '1e300'"},
        {"path -1 x 0 5 5\n", "script:1: not a number: 'x'"},
        {"host-return showExitDialog maybe\n", "script:1: expected true or false, got 'maybe'"},
        {"ad-event home exploded\n", "script:1: unknown ad event 'exploded'"},
        {"fault melt\n", "script:1: fault takes 'capture-fail' or 'write-fail GLOB'"},
        {"wait 0.1\ntap-image nothing.png\n", "script:2: no visible node shows 'nothing.png'"},
        {"native noSuchNative\n", "script:1: unknown native 'noSuchNative'"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        // A substring search lets standard error hold other text around the message.
        EXPECT_NE(r.stderrText.find(c.expected), std::string::npos)
            << "script: " << c.script << "\nstderr: " << r.stderrText;
    }
}

TEST_F(RunnerTest, KvValuesTheStoreCannotHoldAreOptionErrors) {
    struct Case {
        std::string setting;
        const char* expected;
    };
    // Both numbers fit a double but not a float, whose largest value is about 3.4e38. The bytes ff
    // and fe never occur in UTF-8, and the message expected for them leaves the key out.
    const Case cases[] = {
        {"x=float:1e300", "--kv x: expected a number that fits a float"},
        {"x=float:-1e39", "--kv x: expected a number that fits a float"},
        {"\xff\xfe=int:1", "--kv: the key is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        RunResult r = run("wait 0.1\n", {"--kv", c.setting});
        EXPECT_EQ(r.exitCode, 2) << c.setting;
        EXPECT_NE(r.stderrText.find(c.expected), std::string::npos) << r.stderrText;
    }
}

TEST_F(RunnerTest, WriteFaultMakesMatchingWritesFail) {
    // The pattern matches UserDefault.json but not kv.json, so the read-out is still written and
    // can show the value held in memory.
    RunResult r = run("fault write-fail UserDefault*\ntap 10 10\nkv kv.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // The store keeps its value in memory; only its file could not be written.
    EXPECT_EQ(r.readJson("kv.json")["probe_taps"], 1);
    EXPECT_FALSE(fs::exists(r.data() / "UserDefault.json"));
}

TEST_F(RunnerTest, FramesReadAreTheSameWhetherOrNotEveryFrameIsDrawn) {
    // Shots mid-fade, after it, and of the frame before the app went to the background.
    const std::string script =
        "wait 0.2\nback\nwait 0.3\nshot fade.png\nwait 1\nkv kv.json\nshot after.png\n"
        "tap 600 200\nbackground\nwait 2\nshot background.png\nforeground\nshot foreground.png\n";
    RunResult onDemand = run(script);
    RunResult everyFrame = run(script, {"--draw-every-frame"});
    ASSERT_EQ(onDemand.exitCode, 0) << onDemand.stderrText;
    ASSERT_EQ(everyFrame.exitCode, 0) << everyFrame.stderrText;
    // Comparing whole traces also covers event times and order, so drawing more frames must not
    // change either.
    EXPECT_EQ(onDemand.trace, everyFrame.trace);
    for (const char* shot : {"fade.png", "after.png", "background.png", "foreground.png"}) {
        SCOPED_TRACE(shot);
        Picture a = readPng(onDemand.dir / shot), b = readPng(everyFrame.dir / shot);
        // readPng returns an empty picture on failure, and two empty pictures would compare equal.
        // The width check rules that out.
        ASSERT_EQ(a.width, 768);
        EXPECT_EQ(a.rgba, b.rgba);
    }
    // The button (600, 200) is darkened mid-fade and at full colour after it.
    Picture fade = readPng(onDemand.dir / "fade.png"), after = readPng(onDemand.dir / "after.png");
    ASSERT_EQ(fade.width, 768);
    ASSERT_EQ(after.width, 768);
    // Index 0 is the red byte. Adding 40 happens in int, so it cannot wrap at 255, and it demands
    // a clear difference in brightness rather than a rounding step. The width checks above keep
    // at() from indexing an empty picture.
    EXPECT_LT(fade.at(600, 200)[0] + 40, after.at(600, 200)[0]);
}

}  // namespace
}  // namespace lumi::test
