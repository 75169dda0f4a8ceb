/*
 * Drives the one shared stage frame by frame and judges it by what probes, counters and the trace
 * recorded. The tests move the simulated clock with step, one kFrame at a time, so lengths of time
 * can be asserted as exact frame counts. A scene switch asked for between frames takes effect in
 * the next step, which is why a step follows each replaceScene or replaceSceneWithFade call. A
 * scene that is to be looked at after it was retired is held in a RefPtr first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/Touch.hpp"
#include "unit/core/StageFixture.hpp"

namespace lumi {
namespace {

using test::Journal;
using test::Phase;
using test::Probe;
using test::TraceFile;

using StageScenes = test::StageTest;

TEST_F(StageScenes, DirectReplaceExitsTheOldSceneAndEntersTheNewOneInOneFrame) {
    // Opened before the first scene runs, or that scene's event would be missing from the two
    // counted below.
    TraceFile trace;
    Scene* first = test::sceneWithLayer("Old_Screen");
    first->addChild(Probe::create("old", &journal));
    stage.runWithScene(first);
    step();
    EXPECT_EQ(stage.getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());

    Scene* second = test::sceneWithLayer("New_Screen");
    second->addChild(Probe::create("new", &journal));
    stage.replaceScene(second);
    step();
    EXPECT_EQ(stage.getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(stage.isInTransition());
    // Without a fade, "enter" and "entered" come in the same frame, and the old scene exits before
    // the new one enters.
    EXPECT_EQ(journal,
              (Journal{"old:enter", "old:entered", "old:exit", "new:enter", "new:entered"}));

    auto scenes = trace.events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "Old_Screen");
    EXPECT_TRUE(scenes[0]["fade"].is_null());
    EXPECT_EQ(scenes[1]["name"], "New_Screen");
    EXPECT_TRUE(scenes[1]["fade"].is_null());
    // The second scene comes in with the second step after the reset, so its time is 2 / 60, about
    // 0.0333 s.
    EXPECT_NEAR(scenes[1]["t"].get<double>(), 2 * test::kFrame, 1e-6);
    EXPECT_TRUE(trace.events("input").empty());
}

TEST_F(StageScenes, FadeEntersTheNewSceneAtOnceAndExitsTheOldOneWhenItEnds) {
    Scene* oldScene = test::sceneWithLayer("Main_Screen");
    oldScene->addChild(Probe::create("old", &journal));
    int oldTicks = 0, oldActionSteps = 0;
    oldScene->schedule([&](float) { ++oldTicks; }, 0, "tick");
    oldScene->runAction(test::CountingAction::create(&oldActionSteps));
    stage.runWithScene(oldScene);
    step();
    // Drops the notes of the old scene's own entry, so the lists below hold only what the fade
    // causes.
    journal.clear();

    // Opened only once the old scene is in, so the trace holds a single scene event, that of the
    // fade.
    TraceFile trace;
    Scene* newScene = test::sceneWithLayer("Level_Screen");
    newScene->addChild(Probe::create("new", &journal));
    stage.replaceSceneWithFade(newScene, 1.0f);
    step();
    // The step above is frame 0 of the fade. Its time is the base for the trace checks below:
    // input goes off at start and comes back at start + 1.0.
    const double start = stage.getTotalTime();
    EXPECT_EQ(stage.getRunningScene(), newScene);
    EXPECT_TRUE(newScene->isRunning());
    EXPECT_TRUE(oldScene->isRunning());
    EXPECT_TRUE(stage.isInTransition());
    EXPECT_FALSE(stage.eventDispatcher().isEnabled());
    EXPECT_EQ(journal, (Journal{"new:enter"}));

    // The old scene's timers and actions keep running through the fade's last frame.
    int ticksAtStart = oldTicks, stepsAtStart = oldActionSteps;
    // One second is 60 frames, so after 59 the fade is one frame short of its end.
    step(59);
    EXPECT_TRUE(oldScene->isRunning());
    EXPECT_TRUE(stage.isInTransition());
    EXPECT_EQ(oldTicks - ticksAtStart, 59);
    EXPECT_EQ(oldActionSteps - stepsAtStart, 59);
    EXPECT_EQ(journal, (Journal{"new:enter"}));

    // Holds the old scene past the end of the fade, where the stage may drop its last reference,
    // so that isRunning below still reads a live object.
    RefPtr<Scene> keepOld(oldScene);
    step();
    EXPECT_FALSE(stage.isInTransition());
    EXPECT_FALSE(keepOld->isRunning());
    EXPECT_TRUE(stage.eventDispatcher().isEnabled());
    EXPECT_EQ(oldTicks - ticksAtStart, 60);
    EXPECT_EQ(oldActionSteps - stepsAtStart, 60);
    // The old scene exits first, and only then is the new one told that its transition finished, a
    // full 60 frames after its "enter".
    EXPECT_EQ(journal, (Journal{"new:enter", "old:exit", "new:entered"}));
    // Ten more frames must not tick the retired scene, so the count stays at 60.
    step(10);
    EXPECT_EQ(oldTicks - ticksAtStart, 60);

    auto scenes = trace.events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "Level_Screen");
    EXPECT_DOUBLE_EQ(scenes[0]["fade"].get<double>(), 1.0);
    EXPECT_NEAR(scenes[0]["t"].get<double>(), start, 1e-6);
    auto input = trace.events("input");
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0]["enabled"], false);
    EXPECT_NEAR(input[0]["t"].get<double>(), start, 1e-6);
    EXPECT_EQ(input[1]["enabled"], true);
    EXPECT_NEAR(input[1]["t"].get<double>(), start + 1.0, 1e-6);
}

// Both kinds of switch must call onExitTransitionDidStart on the leaving scene's nodes once, and
// while they are still running.
TEST_F(StageScenes, ALeavingSceneIsToldWhenItsFadeBeginsAndOnlyThen) {
    struct Case {
        const char* what;
        std::optional<float> fade;
    };
    for (const Case& c : {Case{"fade", 1.0f}, Case{"direct", std::nullopt}}) {
        // SetUp runs once per test and not once per case, so each round clears the stage itself.
        stage.reset();
        Scene* oldScene = test::sceneWithLayer("Main_Screen");
        Probe* probe = Probe::create("old", &journal);
        oldScene->addChild(probe);
        std::vector<bool> runningWhenTold;
        // Stores the running state at the moment of the call: the vector's length shows how often
        // the hook came, its value that it came before the exit.
        probe->onExitTransitionStartHook = [&] { runningWhenTold.push_back(probe->isRunning()); };
        stage.runWithScene(oldScene);
        step();
        RefPtr<Scene> keepOld(oldScene);
        if (c.fade)
            stage.replaceSceneWithFade(test::sceneWithLayer("Level_Screen"), *c.fade);
        else
            stage.replaceScene(test::sceneWithLayer("Level_Screen"));
        step();
        EXPECT_EQ(runningWhenTold, std::vector<bool>{true}) << c.what;
        // 70 frames outlast the 60 of the one-second fade, so the old scene has exited in both
        // cases.
        step(70);
        EXPECT_EQ(runningWhenTold.size(), 1u) << c.what << ": told once";
        EXPECT_FALSE(keepOld->isRunning()) << c.what;
    }
}

TEST_F(StageScenes, FadeEndsInTheFrameThatReachesItsLength) {
    // The frame count is the length times 60, so 0.7 s gives 42. Neither 0.7 nor 1/60 has an exact
    // binary form, so a sum of frame times may land a hair below the length; the fade must still
    // end in that frame and not one later.
    const struct {
        float seconds;
        int frames;
    } cases[] = {{0.5f, 30}, {0.7f, 42}, {1.0f, 60}, {2.0f, 120}, {2.5f, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        stage.reset();
        runScene();
        stage.replaceSceneWithFade(Scene::create(), c.seconds);
        // Starts the fade and counts as its frame 0. The checks then fall on either side of the
        // last of the c.frames steps that follow.
        step();
        step(c.frames - 1);
        EXPECT_TRUE(stage.isInTransition());
        step();
        EXPECT_FALSE(stage.isInTransition());
    }
}

TEST_F(StageScenes, FadeShowsTheOldSceneDarkeningThenTheNewOneBrightening) {
    Scene* oldScene = runScene();
    Scene* newScene = Scene::create();
    stage.replaceSceneWithFade(newScene, 1.0f, Color3B{255, 0, 255});
    step();
    // The first half of the fade covers the old scene and the second half uncovers the new one, 30
    // frames each. Frame 15 gives 15/30 = 0.5, frame 29 gives 29/30 = 0.9667 and frame 31 gives
    // (60 - 31)/30 = 0.9667. Frame 30, where the shown scene changes, is not tested.
    const struct {
        int frame;  // frames after the one that started the fade
        Scene* shown;
        float black;
    } views[] = {{0, oldScene, 0},        {15, oldScene, 0.5f}, {29, oldScene, 0.9667f},
                 {31, newScene, 0.9667f}, {45, newScene, 0.5f}, {60, newScene, 0}};
    int at = 0;
    for (const auto& v : views) {
        SCOPED_TRACE(v.frame);
        // Steps only the distance from the previous view, such as 29 - 15 = 14; the first row
        // steps no frame at all.
        step(v.frame - at);
        at = v.frame;
        FrameView view = stage.frameView();
        EXPECT_EQ(view.scene, v.shown);
        EXPECT_NEAR(view.fadeBlack, v.black, 1e-3f);
        // The colour is checked only while it covers something, which leaves out the first and
        // last views.
        if (v.black > 0) {
            EXPECT_EQ(view.fadeColor, (Color3B{255, 0, 255}));
        }
    }
}

TEST_F(StageScenes, TouchesAreDroppedDuringAFadeAndHeardAfterIt) {
    Journal heard;
    Scene* oldScene = runScene();
    test::listenAll(oldScene, "old", heard);
    Scene* newScene = Scene::create();
    test::listenAll(newScene, "new", heard);
    stage.replaceSceneWithFade(newScene, 0.5f);
    step();
    // A tap takes two frames, so together with the 27 below the fade stands at frame 29 of its 30,
    // and the single step after that ends it.
    tap({100, 100});
    step(27);
    EXPECT_TRUE(stage.isInTransition());
    EXPECT_TRUE(heard.empty());
    step();
    tap({100, 100});
    EXPECT_EQ(heard, (Journal{"new:began", "new:ended"}));
}

TEST_F(StageScenes, AFrameRunsQueuedWorkInputTimersActionsThenTheSceneSwitch) {
    Scene* scene = runScene();
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        journal.push_back("input");
    };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    Scene* next = Scene::create();
    next->addChild(Probe::create("next", &journal));
    // Due after one frame, so it fires in the very next step and asks for the switch from inside
    // the timer phase. The switch must then wait until the actions have run.
    scene->scheduleOnce(
        [&](float) {
            journal.push_back("timer");
            stage.replaceScene(next);
        },
        test::kFrame, "switch");
    int steps = 0;
    scene->runAction(test::CountingAction::create(&steps));
    // The inner item is queued while the queue is being worked off. It has to wait for the next
    // frame, or work that queues itself again could keep a frame from ending.
    stage.runOnLoop([&] {
        journal.push_back("work");
        stage.runOnLoop([&] { journal.push_back("next frame's work"); });
    });
    // Only queued here; the empty journal shows that neither the work nor the touch is handled
    // before the step.
    stage.queueTouch(Phase::Began, 0, {10, 10});
    EXPECT_TRUE(journal.empty());

    step();
    EXPECT_EQ(journal, (Journal{"work", "input", "timer", "next:enter", "next:entered"}));
    EXPECT_EQ(steps, 1);  // the action stepped before the switch retired its scene
    step();
    EXPECT_EQ(journal.back(), "next frame's work");
}

TEST_F(StageScenes, WorkQueuedFromManyThreadsRunsOnTheLoopThreadAndNoneIsLost) {
    constexpr int kThreads = 8;
    constexpr int kItemsPerThread = 2000;
    const std::thread::id loopThread = std::this_thread::get_id();
    // One list per producer, filled by the queued items. The lists and offLoopThread have no lock,
    // because the items are expected to run on the loop thread alone.
    std::vector<std::vector<int>> ranByProducer(kThreads);
    int offLoopThread = 0;
    // Together with go this forms a starting gate: the producers spin until all eight are up, so
    // their calls overlap instead of running one after another.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < kThreads; ++p) {
        producers.emplace_back([&, p] {
            ready.fetch_add(1);
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kItemsPerThread; ++i) {
                // p and i are captured by value, since the item may run long after the producer's
                // loop has moved on.
                stage.runOnLoop([&, p, i] {
                    if (std::this_thread::get_id() != loopThread) ++offLoopThread;
                    ranByProducer[p].push_back(i);
                });
            }
        });
    }
    while (ready.load() < kThreads)
        std::this_thread::yield();
    go.store(true);
    // The loop keeps running frames while the producers queue.
    for (int i = 0; i < 20; ++i)
        step();
    for (auto& t : producers)
        t.join();
    // After the join nothing more is queued, so one step is enough to run what is left.
    step();

    EXPECT_EQ(offLoopThread, 0);
    for (int p = 0; p < kThreads; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(ranByProducer[p].size(), static_cast<size_t>(kItemsPerThread));
        // Items of different producers may mix freely, but those of one producer must run in the
        // order it queued them.
        for (int i = 0; i < kItemsPerThread; ++i)
            ASSERT_EQ(ranByProducer[p][i], i);
    }
    // A further frame must add nothing, which shows that items are not run a second time.
    step();
    EXPECT_EQ(ranByProducer[0].size(), static_cast<size_t>(kItemsPerThread));
}

TEST_F(StageScenes, WindowPixelsMapToDesignPointsStretchedToTheWholeWindow) {
    stage.setWindowSize({720, 1280});
    // Pixels count y downwards and design points upwards, and each axis has its own scale. For
    // {72, 1152}, x is 72 * 768 / 720 = 76.8 and y is 1024 - 1152 * 1024 / 1280 = 102.4.
    const struct {
        Vec2 pixels;
        Vec2 design;
    } cases[] = {{{0, 0}, {0, 1024}},
                 {{720, 1280}, {768, 0}},
                 {{360, 640}, {384, 512}},
                 {{72, 1152}, {76.8f, 102.4f}},
                 {{0.5f, 1279.5f}, {0.5333f, 0.4f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.x << "," << c.pixels.y);
        Vec2 design = stage.windowToDesign(c.pixels);
        EXPECT_NEAR(design.x, c.design.x, 1e-3f);
        EXPECT_NEAR(design.y, c.design.y, 1e-3f);
        Vec2 back = stage.designToWindow(design);
        EXPECT_NEAR(back.x, c.pixels.x, 1e-3f);
        EXPECT_NEAR(back.y, c.pixels.y, 1e-3f);
    }

    // The same conversion on the real path, from the queue to a handler.
    Scene* scene = runScene();
    std::vector<Vec2> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        // Claims the touch, so that its end is delivered to this listener too.
        return true;
    };
    listener->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getLocation()); };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    // Queued directly in window pixels, as the fixture's touch would convert from design points
    // first.
    stage.queueTouch(Phase::Began, 0, {0, 0});
    stage.queueTouch(Phase::Ended, 0, {360, 640});
    step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].x, 0, 1e-3f);
    EXPECT_NEAR(seen[0].y, 1024, 1e-3f);
    EXPECT_NEAR(seen[1].x, 384, 1e-3f);
    EXPECT_NEAR(seen[1].y, 512, 1e-3f);
}

// Notes which frames were rasterised and which only visited.
class NotingRenderer : public FrameRenderer {
  public:
    // "F" is a drawn frame with some fade cover, "D" one without, and "s" a skipped one.
    void drawFrame(const FrameView& view) override { notes += view.fadeBlack > 0 ? "F" : "D"; }
    void skipFrame(const FrameView&) override { notes += "s"; }
    std::string notes;
};

TEST_F(StageScenes, OnDemandOnlyFramesThatAreAskedForOrReadAreDrawnAndEachOnce) {
    // Demands live as long as the stage: this one reads a flag that outlives the test.
    static bool wanted = false;
    // Keeps a repeated run in the same process from adding the demand twice.
    static bool registered = false;
    if (!registered) stage.addFrameDemand([] { return wanted; });
    registered = true;
    NotingRenderer renderer;
    stage.setFrameRenderer(&renderer);
    // Declared after the renderer and so destroyed before it: the stage gives up the pointer while
    // the object still exists, and later tests draw each frame again.
    struct Restore {
        ~Restore() {
            Stage::instance().setFrameRenderer(nullptr);
            Stage::instance().setDrawOnDemand(false);
        }
    } restore;
    runScene();
    renderer.notes.clear();

    step(2);
    stage.setDrawOnDemand(true);
    step(2);
    stage.drawSkippedFrame();
    stage.drawSkippedFrame();  // already drawn
    wanted = true;
    step();
    stage.drawSkippedFrame();  // drawn at its drawing step
    wanted = false;
    stage.replaceSceneWithFade(test::sceneWithLayer("Next_Screen"), 1.0f);
    step(3);
    stage.drawSkippedFrame();  // the frame as its drawing step saw it, mid-fade
    stage.setDrawOnDemand(false);
    step();

    // In order: two plain frames "DD", two skipped "ss", the first made up for "D", the demanded
    // one "D", three fade frames skipped "sss", the last of them made up for "F", and a plain one
    // "F". The two repeated drawSkippedFrame calls add nothing.
    EXPECT_EQ(renderer.notes, "DDssDDsssFF");
}

}  // namespace
}  // namespace lumi
