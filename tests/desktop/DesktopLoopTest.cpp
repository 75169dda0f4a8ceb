/*
 * Tests the desktop's main loop from host events to frames and to the session recording. Events
 * wait in an InputQueue; a step takes at most one of them, passes it to the game and, unless the
 * app is in the background, runs and presents one frame. The recording keeps a line for an input
 * step and adds up the steps between as a wait, so the expected lines also show how many steps
 * were spent. The Loop fixture records into a temporary script, and its tests compare what
 * listeners heard with what was written.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/desktop/DesktopLoop.hpp"
#include "hosts/desktop/SessionRecorder.hpp"
#include "hosts/headless/Script.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Registry.hpp"
#include "platform/input/Touch.hpp"
#include "platform/storage/FileUtils.hpp"
#include "unit/assets/Pack.hpp"
#include "unit/core/StageFixture.hpp"

namespace lumi {
namespace {

using Kind = HostInput::Kind;

// Empties the queue. A point is stored for each input, even one without a position, so both lists
// keep the same indexes.
std::vector<Kind> drain(InputQueue& queue, std::vector<Vec2>* pixels = nullptr) {
    std::vector<Kind> kinds;
    while (auto input = queue.next()) {
        kinds.push_back(input->kind);
        if (pixels) pixels->push_back(input->pixels);
    }
    return kinds;
}

TEST(InputQueue, TheMouseIsOneTouchAndAStepsMotionIsOneMove) {
    InputQueue queue;
    queue.pointerMoved({1, 1});  // hovering: no touch
    queue.pointerReleased({1, 1});
    queue.pointerPressed({10, 20});
    queue.pointerPressed({11, 21});  // a second button while held
    queue.pointerMoved({12, 22});
    queue.pointerMoved({13, 23});
    queue.pointerMoved({14, 24});
    queue.backReleased();
    queue.pointerMoved({15, 25});
    queue.pointerReleased({16, 26});
    queue.pointerMoved({17, 27});

    std::vector<Vec2> pixels;
    // Before the press, the hover and the release count for nothing, and the second press is
    // dropped because a touch is already down. The three moves up to (14, 24) become one with the
    // last position. The back key ends that run, so (15, 25) is a move of its own and the order of
    // events is kept. The move after the release is hovering again.
    EXPECT_EQ(drain(queue, &pixels),
              (std::vector<Kind>{Kind::Down, Kind::Move, Kind::Back, Kind::Move, Kind::Up}));
    EXPECT_EQ(pixels, (std::vector<Vec2>{{10, 20}, {14, 24}, {}, {15, 25}, {16, 26}}));
}

// Only real changes get through. The queue starts in the foreground, so the first call is dropped,
// as is each repeat: six calls leave three inputs.
TEST(InputQueue, BackgroundAndForegroundAlternate) {
    InputQueue queue;
    queue.enterForeground();  // restored while never minimised
    queue.enterBackground();
    queue.enterBackground();
    queue.enterForeground();
    queue.enterForeground();
    queue.enterBackground();
    EXPECT_EQ(drain(queue),
              (std::vector<Kind>{Kind::Background, Kind::Foreground, Kind::Background}));
}

// Stops the stage's animation in the background, as a game would, and counts the calls so that a
// repeated notification shows.
class PausingApp : public Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Stage::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Stage::instance().startAnimation();
    }
    int backgrounds = 0;
    int foregrounds = 0;
};

class Loop : public test::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        stage.setWindowSize({600, 800});
        scene = runScene();
        path_ = std::filesystem::temp_directory_path() /
                ("lumi-loop-" + std::to_string(getpid()) + ".script");
        // The recording is opened with the window size, so the size has to be set before this. The
        // process id in the name keeps test runs side by side from sharing a file.
        ASSERT_TRUE(recorder.open(path_, {1, stage.getWindowSize(), {}}));
    }
    void TearDown() override {
        recorder.close();
        std::filesystem::remove(path_);
        StageTest::TearDown();
    }
    // Closes the recorder so that the file is complete before it is read. Steps taken after this
    // call are no longer recorded, so call it once the session is over.
    std::vector<std::string> recordedLines() {
        recorder.close();
        std::vector<std::string> lines;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with("#")) lines.push_back(line);
        return lines;
    }

    Scene* scene = nullptr;
    PausingApp app;
    SessionRecorder recorder;
    int presented = 0;
    // Comes after the app, the recorder and the counter, which it uses for as long as it lives.
    DesktopLoop loop{stage, app, &recorder, [this] { ++presented; }};
    std::filesystem::path path_;
};

// A click faster than a frame still reaches the game as a press and a release, one frame
// apart, as the recording says.
TEST_F(Loop, EachStepFeedsOneInputAndRunsOneFrame) {
    std::vector<std::pair<uint64_t, Vec2>> heard;
    auto* listener = EventListenerTouchAllAtOnce::create();
    auto note = [&](const std::vector<Touch*>& touches, Event*) {
        heard.push_back({stage.getFrameCount(), touches.at(0)->getLocation()});
    };
    listener->onTouchesBegan = note;
    listener->onTouchesEnded = note;
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    uint64_t frames = stage.getFrameCount();
    loop.input().pointerPressed({300, 200});
    loop.input().pointerReleased({300, 200});
    loop.step();
    loop.step();
    loop.step();

    EXPECT_EQ(stage.getFrameCount(), frames + 3);
    EXPECT_EQ(presented, 3);
    // Window pixels count from the top, design points from the bottom. On this 600 x 800 window, x
    // is 300 * 768 / 600 = 384 and y is (800 - 200) * 1024 / 800 = 768, the numbers in the
    // recording below.
    Vec2 design = stage.windowToDesign({300, 200});
    EXPECT_EQ(heard,
              (std::vector<std::pair<uint64_t, Vec2>>{{frames + 1, design}, {frames + 2, design}}));
    EXPECT_EQ(recordedLines(), (std::vector<std::string>{"down 384 768", "up 384 768",
                                                         "wait 0.016666666666666666"}));
}

// On a window that is not the design size, design points to pixels and back can move a float by
// an ulp; the replay must still give the game the very point the session gave it.
TEST_F(Loop, ATouchReachesTheGameAtThePointItsReplayWill) {
    std::vector<Vec2> heard;
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        heard.push_back(touches.at(0)->getLocation());
    };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    std::vector<Size> windows;
    for (Size window :
         {Size{600, 800}, Size{601, 803}, Size{333, 1000}, Size{1080, 1920}, Size{750, 1000}}) {
        stage.setWindowSize(window);
        // 151 presses along a diagonal of each window. The added quarters and halves of a pixel
        // give points that do not fall on whole pixels.
        for (int i = 0; i <= 150; ++i) {
            Vec2 pixels{window.width * float(i) / 150 + 0.25f * float(i % 4),
                        window.height * float(150 - i) / 150 + 0.5f * float(i % 2)};
            loop.input().pointerPressed(pixels);
            loop.step();
            loop.input().pointerReleased(pixels);
            loop.step();
            windows.push_back(window);
        }
    }

    // A moved-from vector has no promised content, so it is cleared before the replay fills it
    // through the same listener.
    std::vector<Vec2> played = std::move(heard);
    heard.clear();
    size_t press = 0;
    for (const std::string& line : recordedLines()) {
        if (!line.starts_with("down ")) continue;
        ASSERT_LT(press, windows.size());
        std::istringstream words(line.substr(5));
        std::string x, y;
        words >> x >> y;
        double dx = 0, dy = 0;
        ASSERT_TRUE(parseNumber(x, dx) && parseNumber(y, dy)) << line;
        // The conversion depends on the window's size, so each recorded press is played on the
        // window it was made on. These steps are the fixture's own and bypass the loop.
        stage.setWindowSize(windows[press++]);
        Vec2 pixels = stage.designToWindow({float(dx), float(dy)});
        stage.queueTouch(test::Phase::Began, 0, pixels);
        step();
        stage.queueTouch(test::Phase::Ended, 0, pixels);
        step();
    }
    EXPECT_EQ(press, windows.size());
    // Fatal on a mismatch, because the loop below reads both lists by the same index. It then
    // compares exactly, since a tolerance would hide the very difference this test looks for.
    ASSERT_EQ(heard.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(heard[i], played[i])
            << "press " << i << " on " << windows[i].width << "x" << windows[i].height;
}

TEST_F(Loop, InTheBackgroundTimePassesWithoutFrames) {
    uint64_t frames = stage.getFrameCount();
    double time = stage.getTotalTime();
    loop.input().enterBackground();
    for (int i = 0; i < 4; ++i)
        loop.step();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(stage.getFrameCount(), frames);
    EXPECT_EQ(presented, 0);
    EXPECT_NEAR(stage.getTotalTime() - time, 4 * stage.getAnimationInterval(), 1e-9);

    loop.input().enterForeground();
    loop.step();
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_EQ(stage.getFrameCount(), frames + 1);
    EXPECT_EQ(presented, 1);
    // The first of the four steps is the background line itself. The other three make the wait, 3
    // / 60 = 0.05 s, and the return to the foreground already draws a frame in its own step.
    EXPECT_EQ(recordedLines(), (std::vector<std::string>{"background", "wait 0.05", "foreground"}));
}

TEST_F(Loop, TheBackKeyIsHeardOnReleaseInItsOwnFrame) {
    std::vector<std::pair<bool, uint64_t>> keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode key, Event*) {
        if (key == KeyCode::Back) keys.push_back({true, stage.getFrameCount()});
    };
    listener->onKeyReleased = [&](KeyCode key, Event*) {
        if (key == KeyCode::Back) keys.push_back({false, stage.getFrameCount()});
    };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    uint64_t frames = stage.getFrameCount();
    // The press goes to the loop and not through the queue, so it makes no input line: its step is
    // recorded as a wait, and only the release becomes "back".
    loop.backPressed();
    loop.step();
    loop.input().backReleased();
    loop.step();
    EXPECT_EQ(keys,
              (std::vector<std::pair<bool, uint64_t>>{{true, frames + 1}, {false, frames + 2}}));
    EXPECT_EQ(recordedLines(), (std::vector<std::string>{"wait 0.016666666666666666", "back"}));
}

// The replay's simulated host must answer a URL as the desktop did, before the frame that asks.
TEST_F(Loop, URLAnswersAreRecordedAheadOfTheirStep) {
    loop.step();
    // The answer arrives while the next step is running, the one that also takes the press. Its
    // line must still stand ahead of "down", because a replay has to know the answer before it
    // runs that step.
    stage.runOnLoop([&] { loop.urlAnswered("https://store.example/app", false); });
    loop.input().pointerPressed({0, 0});
    loop.step();
    loop.step();
    EXPECT_EQ(recordedLines(),
              (std::vector<std::string>{"wait 0.016666666666666666",
                                        "url-accept https://store.example/app false", "down 0 1024",
                                        "wait 0.016666666666666666"}));
}

TEST_F(Loop, AHostCallbackRunsInAStepOfItsOwn) {
    int calls = 0;
    NativeRegistry::instance().add("desktopLoopTestNative", [&](const std::optional<std::string>&) {
        stage.runOnLoop([&] { ++calls; });
    });
    loop.input().pointerPressed({0, 0});
    loop.input().callNative("desktopLoopTestNative");
    loop.input().callNative("noSuchNative");
    loop.step();
    // The press used up the first step, so the callback waits for the second. What it posts with
    // runOnLoop still runs within that step.
    EXPECT_EQ(calls, 0);
    loop.step();
    EXPECT_EQ(calls, 1);
    loop.step();
    // The unregistered name leaves no line of its own; the third step counts as plain waiting.
    EXPECT_EQ(recordedLines(),
              (std::vector<std::string>{"down 0 1024", "native desktopLoopTestNative",
                                        "wait 0.016666666666666666"}));
    // The registry outlives this test, and the first callback refers to the local counter.
    // Replacing it leaves nothing that points to a dead variable.
    NativeRegistry::instance().add("desktopLoopTestNative",
                                   [](const std::optional<std::string>&) {});
}

// The game asks for the exit dialog when it hears the back key's release, as the title does. Up,
// the dialog is the pointer's and the back key's: the game hears neither and the recording keeps
// neither. The back key and the stay button close it; the leave button quits.
TEST_F(Loop, TheExitDialogTakesThePointerAndTheBackKeyWhileItIsUp) {
    // The asset directory is a global setting, so it is kept here and put back at the end for the
    // tests that follow.
    const std::string assets = FileUtils::instance().getAssetDirectory();
    FileUtils::instance().setAssetDirectory(test::packDir().string());
    int quits = 0;
    // Counts the requests to quit, so the test can go on and look at the state after one.
    loop.setQuit([&] { ++quits; });
    std::vector<std::string> heard;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode, Event*) { heard.push_back("back down"); };
    keys->onKeyReleased = [&](KeyCode, Event*) {
        heard.push_back("back up");
        loop.exitDialog().open();
    };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    auto* touches = EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { heard.push_back("touch"); };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene);
    auto back = [&] {
        loop.backPressed();
        loop.step();
        loop.input().backReleased();
        loop.step();
    };
    auto tap = [&](Vec2 design) {
        loop.input().pointerPressed(stage.designToWindow(design));
        loop.step();
        loop.input().pointerReleased(stage.designToWindow(design));
        loop.step();
    };

    back();
    ASSERT_TRUE(loop.exitDialog().isOpen()) << "no pictures for the dialog in " << test::packDir();
    EXPECT_NE(stage.getOverlay(), nullptr);
    tap({384, 100});  // the scene below, outside the panel
    tap({384, 512});  // the panel between the buttons
    EXPECT_TRUE(loop.exitDialog().isOpen());
    back();  // stays
    EXPECT_FALSE(loop.exitDialog().isOpen());
    EXPECT_EQ(stage.getOverlay(), nullptr);
    tap({384, 100});  // the scene hears touches again

    back();
    ASSERT_TRUE(loop.exitDialog().isOpen());
    tap(ExitDialog::stayCentre());
    EXPECT_FALSE(loop.exitDialog().isOpen());
    back();
    // Pressed on leave, let go on stay: nothing.
    loop.input().pointerPressed(stage.designToWindow(ExitDialog::leaveCentre()));
    loop.step();
    loop.input().pointerReleased(stage.designToWindow(ExitDialog::stayCentre()));
    loop.step();
    EXPECT_TRUE(loop.exitDialog().isOpen());
    EXPECT_EQ(quits, 0);
    tap(ExitDialog::leaveCentre());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(loop.exitDialog().isOpen());

    // back() ran four times but only three pairs were heard: the one that closed the dialog is
    // missing. The single touch is the tap made between two dialogs.
    EXPECT_EQ(heard, (std::vector<std::string>{"back down", "back up", "touch", "back down",
                                               "back up", "back down", "back up"}));
    // Steps under the dialog survive only as time. The first stretch holds two taps and a back key
    // of two steps each, 6 / 60 = 0.1 s. The second is the tap on stay and the press of the next
    // back key, 3 / 60 = 0.05 s. The last is the press and release on different buttons and the
    // tap on leave, 4 / 60 s.
    EXPECT_EQ(recordedLines(),
              (std::vector<std::string>{"wait 0.016666666666666666", "back", "wait 0.1",
                                        "down 384 100", "up 384 100", "wait 0.016666666666666666",
                                        "back", "wait 0.05", "back", "wait 0.06666666666666667"}));
    FileUtils::instance().setAssetDirectory(assets);
}

}  // namespace
}  // namespace lumi
