/*
 * Pins down when node timers run by stepping a test stage one fixed frame at a time and looking at
 * the frames in which callbacks fired. A test usually puts a node on a running scene, schedules
 * callbacks on it under a key, steps, and compares a counter or a list of names that the callbacks
 * fill. Time counts for a node only while it is on the running scene, so the order of scheduling,
 * attaching, detaching and stepping is part of the expected numbers. These assume 60 frames to the
 * second: 0.5 s is frame 30.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Node.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "unit/core/StageFixture.hpp"

namespace lumi {
namespace {

using test::Phase;
using test::Probe;

class Timers : public test::StageTest {
  protected:
    // Steps up to `frames` frames and returns the frames (counted by the stage) in which `fired`
    // grew.
    std::vector<uint64_t> framesWhere(const int& fired, int frames) {
        std::vector<uint64_t> out;
        for (int i = 0; i < frames; ++i) {
            int before = fired;
            step();
            // The counter is compared once per step, so several firings within one frame still
            // give a single entry.
            if (fired > before) out.push_back(stage.getFrameCount());
        }
        return out;
    }
};

// A node that counts its per-frame updates.
class Updating : public Node {
  public:
    static Updating* create() {
        // The node starts with no owner but the autorelease pool, so a caller must add it to a
        // parent or hold it in a RefPtr before the pool drains.
        auto* node = new Updating();
        node->autorelease();
        return node;
    }
    int updates = 0;
    float lastDt = 0;
    void update(float dt) override {
        ++updates;
        lastDt = dt;
        if (onUpdate) onUpdate();
    }
    // Optional hook, run after the counters are updated; an empty function is skipped.
    std::function<void()> onUpdate;
};

TEST_F(Timers, OnceFiresInTheFirstFrameWhoseElapsedTimeReachesTheDelay) {
    // Delays in seconds beside the frames they take. A delay of 0 still waits for the next frame.
    // 0.1f is slightly above 0.1, so an exact comparison with six frames of 1/60 s could fire one
    // frame late; the table demands 6.
    const struct {
        float delay;
        uint64_t frames;
    } delays[] = {{0, 1}, {1.0f / 60, 1}, {0.1f, 6}, {0.5f, 30}, {0.7f, 42}, {1, 60}, {2.5f, 150}};

    // Every place game code schedules from; the count starts with the frame after.
    using Place = std::function<void(Updating*, std::function<void()>)>;
    const struct {
        const char* name;
        Place place;
    } places[] = {
        {"between frames", [](Updating*, std::function<void()> schedule) { schedule(); }},
        {"queued work",
         [this](Updating*, std::function<void()> schedule) { stage.runOnLoop(schedule); }},
        {"touch handler",
         [this](Updating* node, std::function<void()> schedule) {
             auto* l = EventListenerTouchAllAtOnce::create();
             l->onTouchesBegan = [schedule](const std::vector<Touch*>&, Event*) { schedule(); };
             stage.eventDispatcher().addEventListenerWithSceneGraphPriority(l, node);
             stage.queueTouch(Phase::Began, 0, {1, 1});
         }},
        {"another timer",
         [](Updating* node, std::function<void()> schedule) {
             node->scheduleOnce([schedule](float) { schedule(); }, 0, "outer");
         }},
        {"per-frame update",
         [](Updating* node, std::function<void()> schedule) {
             // The update runs every frame, but the timer must be scheduled only once: exchange
             // returns the old flag, false on the first call and true from then on. The lambda is
             // mutable because it keeps that flag itself.
             node->onUpdate = [schedule, done = false]() mutable {
                 if (!std::exchange(done, true)) schedule();
             };
             node->scheduleUpdate();
         }},
    };

    for (const auto& place : places) {
        for (const auto& d : delays) {
            SCOPED_TRACE(testing::Message() << place.name << ", delay " << d.delay);
            // Each combination starts from a fresh stage, so that timers and listeners left by the
            // previous one cannot fire into this one.
            stage.reset();
            Scene* scene = runScene();
            Updating* node = Updating::create();
            scene->addChild(node);
            uint64_t scheduledIn = 0;
            int fired = 0;
            // The frame is noted at the moment of scheduling, not before the call to place,
            // because a touch, queued work or another timer only gets to schedule during a later
            // step. The difference below therefore measures the delay alone.
            place.place(node, [&, node, delay = d.delay] {
                scheduledIn = stage.getFrameCount();
                node->scheduleOnce([&](float) { ++fired; }, delay, "once");
            });
            // 200 frames cover the longest delay, 150, with room to spare, and also show that a
            // one-shot timer does not fire a second time.
            std::vector<uint64_t> firedIn = framesWhere(fired, 200);
            ASSERT_EQ(firedIn.size(), 1u);
            EXPECT_EQ(firedIn[0] - scheduledIn, d.frames);
        }
    }
}

TEST_F(Timers, APendingKeyIsNotAddedAgain) {
    Scene* scene = runScene();
    Node* node = Node::create();
    Node* other = Node::create();
    scene->addChild(node);
    scene->addChild(other);
    std::vector<std::string> runs;
    node->scheduleOnce([&](float) { runs.push_back("first"); }, 1, "gotoHome");
    // Ignored, since the key is pending on this node: otherwise "second" would run in frame 12.
    // The same key on the other node is independent and runs in frame 30, while "first" keeps its
    // original time, frame 60.
    node->scheduleOnce([&](float) { runs.push_back("second"); }, 0.2f, "gotoHome");
    other->scheduleOnce([&](float) { runs.push_back("other"); }, 0.5f, "gotoHome");
    EXPECT_TRUE(node->isScheduled("gotoHome"));

    step(59);
    EXPECT_EQ(runs, (std::vector<std::string>{"other"}));
    step();
    EXPECT_EQ(runs, (std::vector<std::string>{"other", "first"}));
    EXPECT_FALSE(node->isScheduled("gotoHome"));

    // Once it has run, the key is free: here it is taken again from inside its own callback.
    int rearmed = 0;
    // The function captures itself by reference, so it must outlive the timers that call it.
    // Rearming works only if the key is released before the callback is entered.
    std::function<void(float)> again = [&](float) {
        if (++rearmed < 3) node->scheduleOnce(again, 0.1f, "sound_true");
    };
    node->scheduleOnce(again, 0.1f, "sound_true");
    // Three runs of 0.1 s each, one armed by the other: 3 x 6 = 18 frames.
    step(18);
    EXPECT_EQ(rearmed, 3);

    // A repeating timer holds its key the same way.
    int repeats = 0;
    node->schedule([&](float) { ++repeats; }, 0.5f, "Sine_Effect");
    node->schedule([&](float) { repeats += 100; }, 0.5f, "Sine_Effect");
    // Runs fall in frames 30 and 60. Had the second callback replaced the first or joined it, the
    // count would be 200 or 202 instead of 2.
    step(60);
    EXPECT_EQ(repeats, 2);
}

TEST_F(Timers, UnscheduleCancelsByKey) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<std::string> runs;
    node->scheduleOnce([&](float) { runs.push_back("cancelled early"); }, 0.2f, "a");
    node->unschedule("a");
    EXPECT_FALSE(node->isScheduled("a"));

    // Due in the same frame: the first cancels the second, which then must not run.
    node->scheduleOnce(
        [&](float) {
            runs.push_back("canceller");
            node->unschedule("b");
        },
        0.5f, "x");
    node->scheduleOnce([&](float) { runs.push_back("cancelled in frame"); }, 0.5f, "b");
    // A repeating timer that cancels itself on its second run.
    int selfRuns = 0;
    node->schedule(
        [&](float) {
            // Runs in frames 6 and 12, then stops; the other 108 of the 120 frames must add
            // nothing.
            if (++selfRuns == 2) node->unschedule("self");
        },
        0.1f, "self");
    node->unschedule("not scheduled");  // a miss is harmless
    step(120);
    EXPECT_EQ(runs, (std::vector<std::string>{"canceller"}));
    EXPECT_EQ(selfRuns, 2);
}

TEST_F(Timers, RepeatRunsAfterItsFirstDelayThenEveryIntervalRepeatTimesMore) {
    // The repeat count leaves out the first run, so 2 gives three runs: 0.5 s is frame 30, then
    // every 15 frames, 45 and 60. A delay of 0 means that the first run waits one interval. In the
    // 0.11 s row, run n falls in the first frame at or after 6.6 x n: 13.2 gives 14 and 19.8 gives
    // 20.
    const struct {
        const char* name;
        float interval;
        uint32_t repeat;
        float delay;
        std::vector<uint64_t> frames;
    } cases[] = {
        {"two more after a first delay", 0.25f, 2, 0.5f, {30, 45, 60}},
        {"forever, first after one interval", 0.5f, kRepeatForever, 0, {30, 60, 90, 120}},
        {"every frame, three more", 0, 3, 0, {1, 2, 3, 4}},
        {"a single run", 0.1f, 0, 1, {60}},
        {"long interval, short delay", 1, kRepeatForever, 0.25f, {15, 75}},
        // 0.11 s is 6.6 frames: the period holds on average instead of stretching to 7 frames.
        {"interval between frames",
         0.11f,
         kRepeatForever,
         0,
         {7, 14, 20, 27, 33, 40, 47, 53, 60, 66, 73, 80, 86, 93, 99, 106, 113, 119}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage.reset();
        Scene* scene = runScene();
        Node* node = Node::create();
        scene->addChild(node);
        const uint64_t start = stage.getFrameCount();
        int fired = 0;
        node->schedule([&](float) { ++fired; }, c.interval, c.repeat, c.delay, "repeat");
        std::vector<uint64_t> firedIn = framesWhere(fired, 120);
        // The stage's count need not be zero once the scene runs, so the frames are made relative
        // to the moment of scheduling.
        for (uint64_t& f : firedIn)
            f -= start;
        EXPECT_EQ(firedIn, c.frames);
    }
}

TEST_F(Timers, PerFrameUpdateRunsEveryFrameOnlyWhileTheNodeRuns) {
    Scene* scene = runScene();
    Updating* node = Updating::create();
    RefPtr<Node> keep(node);
    scene->addChild(node);
    node->scheduleUpdate();
    // Asking twice must not update twice: ten steps give 10 updates, not 20.
    node->scheduleUpdate();
    step(10);
    EXPECT_EQ(node->updates, 10);
    EXPECT_FLOAT_EQ(node->lastDt, static_cast<float>(test::kFrame));

    // Detaching without cleanup only pauses the updates, so they resume after addChild with no new
    // scheduleUpdate. The RefPtr above keeps the node alive while it has no parent.
    node->removeFromParentAndCleanup(false);
    step(10);
    EXPECT_EQ(node->updates, 10);
    scene->addChild(node);
    step(5);
    EXPECT_EQ(node->updates, 15);

    node->unscheduleUpdate();
    step(5);
    EXPECT_EQ(node->updates, 15);

    node->scheduleUpdate();
    node->removeFromParent();  // with cleanup
    scene->addChild(node);
    step(5);
    EXPECT_EQ(node->updates, 15);
}

TEST_F(Timers, TimersFreezeWhileTheNodeIsOffTheSceneAndResumeWhereTheyStopped) {
    Scene* scene = runScene();
    Node* node = Node::create();
    RefPtr<Node> keep(node);
    scene->addChild(node);
    int once = 0, repeats = 0;
    node->scheduleOnce([&](float) { ++once; }, 1, "once");
    node->schedule([&](float) { ++repeats; }, 0.5f, "repeat");
    // After 40 frames the repeating timer has run once, in frame 30, and both timers are next due
    // at running frame 60. The 100 frames spent off the scene must not count, so 20 remain.
    step(40);
    EXPECT_EQ(repeats, 1);

    node->removeFromParentAndCleanup(false);
    step(100);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeats, 1);
    EXPECT_TRUE(node->isScheduled("once"));

    scene->addChild(node);
    step(19);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeats, 1);
    step();  // 40 + 20 running frames
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 2);

    // A scene built but not yet run holds its timers too.
    Scene* waiting = Scene::create();
    RefPtr<Scene> keepWaiting(waiting);
    int waited = 0;
    waiting->scheduleOnce([&](float) { ++waited; }, 0.1f, "later");
    step(30);
    EXPECT_EQ(waited, 0);
    stage.replaceScene(waiting);
    // 0.1 s is six frames, but the timer fires on the seventh step: the first step after
    // replaceScene does not count towards its delay.
    step(6);
    EXPECT_EQ(waited, 0);
    step();
    EXPECT_EQ(waited, 1);
}

TEST_F(Timers, TimersDieWithCleanup) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    RefPtr<Node> keep(parent);
    parent->addChild(child);
    scene->addChild(parent);
    int runs = 0;
    parent->scheduleOnce([&](float) { ++runs; }, 0.5f, "once");
    child->schedule([&](float) { ++runs; }, 0.1f, "repeat");
    // Called without an argument, this cleans up, and the cleanup reaches the child's timers too.
    parent->removeFromParent();
    EXPECT_FALSE(parent->isScheduled("once"));
    EXPECT_FALSE(child->isScheduled("repeat"));
    // Back on the scene, paused timers would resume; that nothing runs shows they were dropped.
    scene->addChild(parent);
    step(120);
    EXPECT_EQ(runs, 0);
}

TEST_F(Timers, TimersDueInOneFrameRunInTheOrderTheyWereScheduled) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    std::vector<std::string> order;
    // The name is copied into the callback, since the parameter is gone by the time the timer
    // fires.
    auto note = [&](std::string what) { return [&order, what](float) { order.push_back(what); }; };
    b->scheduleOnce(note("b1"), 0.5f, "1");
    a->scheduleOnce(note("a1"), 0.5f, "1");
    b->schedule(note("b-repeat"), 0.25f, "2");
    a->scheduleOnce(note("a2"), 0.5f, "2");
    step(29);
    EXPECT_EQ(order, (std::vector<std::string>{"b-repeat"}));
    step();
    // In frame 30 the order follows the scheduling calls, across both nodes and whatever the key.
    // The repeating timer keeps its place between a1 and a2 although it already ran in frame 15.
    EXPECT_EQ(order, (std::vector<std::string>{"b-repeat", "b1", "a1", "b-repeat", "a2"}));
}

TEST_F(Timers, ANodeMayRemoveItselfAndOthersFromItsOwnTimer) {
    Scene* scene = runScene();
    bool selfDestroyed = false, siblingDestroyed = false;
    Probe* self = Probe::create("self", nullptr, &selfDestroyed);
    Probe* sibling = Probe::create("sibling", nullptr, &siblingDestroyed);
    // No RefPtr is kept here, so removal from the scene really destroys the nodes and the flags
    // can show it.
    scene->addChild(self);
    scene->addChild(sibling);
    std::vector<std::string> runs;
    self->scheduleOnce(
        [&](float) {
            runs.push_back("self");
            self->removeFromParent();
            sibling->removeFromParent();
            // Still safe to touch: the node lives until the frame ends.
            self->setPosition(1, 2);
            EXPECT_EQ(self->getParent(), nullptr);
        },
        0.5f, "leave");
    // This timer and the sibling's are due in the same frame as "leave" but come after it, so the
    // removals must cancel them even though the frame is already under way.
    self->scheduleOnce([&](float) { runs.push_back("self later"); }, 0.5f, "same frame");
    sibling->scheduleOnce([&](float) { runs.push_back("sibling"); }, 0.5f, "same frame");
    step(30);
    EXPECT_EQ(runs, (std::vector<std::string>{"self"}));
    EXPECT_TRUE(selfDestroyed);
    EXPECT_TRUE(siblingDestroyed);
    step(60);
    EXPECT_EQ(runs, (std::vector<std::string>{"self"}));
}

}  // namespace
}  // namespace lumi
