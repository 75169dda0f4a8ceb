/*
 * Checks timed actions on three points: the state they end in, the state they show on the way, and
 * what remains when they are stopped. Most tests are tables of factories; a loop builds each
 * action, runs it on a fresh node with a known start state and steps the simulated clock at 60
 * frames a second. End states are compared exactly and states on the way with a tolerance. The
 * rotation tests also cover how a turn's start and direction are chosen.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "unit/actions/ActionFixture.hpp"

namespace lumi::testing {
namespace {

using IntervalActions = ActionTest;

// Start state of every node in these tests.
void setUpNode(Node* node) {
    // The two scales differ so that a mix-up of the axes shows: ScaleBy(1.5, 0.3) must give 2 *
    // 1.5 and 3 * 0.3.
    node->setPosition(10, 20);
    node->setScale(2, 3);
    node->setRotation(30);
    node->setOpacity(100);
}

// The action is built by a function, so it comes into being only when the loop reaches its case.
// The check runs on both the original's node and the clone's.
struct EndCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    std::function<void(const Node*)> check;
};

// Durations are mostly not whole frames: the last step overshoots and must clamp to the end.
TEST_F(IntervalActions, FinishOnTheirLastFrameAtTheExactEndState) {
    const std::vector<EndCase> cases = {
        {"move to",
         [] {
             // 0.31 s is 18.6 frames, so the action ends on frame 19, at about 0.3167 s. Without
             // the clamp it would go past the target.
             return MoveTo::create(0.31f, {100.3f, -3.7f});
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.3f, -3.7f)); }},
        {"move to, zero duration",
         [] {
             // With no duration framesFor still gives 1: the action stays registered until the
             // first step, which puts the node on its target.
             return MoveTo::create(0, {1, 2});
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1, 2)); }},
        {"move by",
         [] {
             // The expected value is one float addition of start and delta. An action that added
             // up small steps would miss it by rounding.
             return MoveBy::create(0.35f, {7.3f, -1.1f});
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10, 20) + Vec2(7.3f, -1.1f)); }},
        {"scale to", [] { return ScaleTo::create(0.31f, 0.7f); },
         [](const Node* n) {
             EXPECT_EQ(n->getScaleX(), 0.7f);
             EXPECT_EQ(n->getScaleY(), 0.7f);
         }},
        {"scale to x y", [] { return ScaleTo::create(0.25f, 1.1f, 0.9f); },
         [](const Node* n) {
             EXPECT_EQ(n->getScaleX(), 1.1f);
             EXPECT_EQ(n->getScaleY(), 0.9f);
         }},
        {"scale by", [] { return ScaleBy::create(0.31f, 1.5f, 0.3f); },
         [](const Node* n) {
             EXPECT_EQ(n->getScaleX(), 2 * 1.5f);
             EXPECT_EQ(n->getScaleY(), 3 * 0.3f);
         }},
        {"rotate by", [] { return RotateBy::create(0.7f, 123.4f); },
         [](const Node* n) { EXPECT_EQ(n->getRotation(), 30 + 123.4f); }},
        {"rotate to", [] { return RotateTo::create(0.31f, 100.3f); },
         [](const Node* n) { EXPECT_EQ(n->getRotation(), 100.3f); }},
        {"jump to",
         [] {
             // Three hops must be back at height 0 when the time is up, or y would be off the
             // target.
             return JumpTo::create(0.7f, {200.5f, 300.25f}, 50, 3);
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(200.5f, 300.25f)); }},
        {"jump by",
         [] {
             return JumpBy::create(0.31f, {5.1f, -5.3f}, 40, 2);
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10, 20) + Vec2(5.1f, -5.3f)); }},
        {"fade to", [] { return FadeTo::create(0.31f, 77); },
         [](const Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"fade in", [] { return FadeIn::create(0.05f); },
         [](const Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"fade out", [] { return FadeOut::create(0.35f); },
         [](const Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"blink", [] { return Blink::create(0.31f, 3); },
         [](const Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"delay", [] { return DelayTime::create(0.31f); },
         [](const Node* n) {
             EXPECT_EQ(n->getPosition(), Vec2(10, 20));
             EXPECT_EQ(n->getOpacity(), 100);
         }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* original = addNode();
        Node* copy = addNode();
        setUpNode(original);
        setUpNode(copy);
        FiniteTimeAction* action = c.make();
        original->runAction(action);
        // Cloned after the original was started, so the copy must begin afresh on its own node and
        // keep all parameters.
        copy->runAction(action->clone());

        // Stops one frame short, so ending early fails as well as ending late. The tolerance in
        // framesFor matters here: 0.05f is slightly more than 0.05 and gives just over 3 frames,
        // which must count as 3, not 4.
        step(framesFor(action->getDuration()) - 1);
        EXPECT_EQ(original->getNumberOfRunningActions(), 1u);
        step();
        EXPECT_EQ(original->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(copy->getNumberOfRunningActions(), 0u);
        c.check(original);
        c.check(copy);
    }
}

struct MidCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    int frames;
    std::function<float(const Node*)> probe;
    float expected;
};

TEST_F(IntervalActions, ShowTheirProgressOnTheWay) {
    auto x = [](const Node* n) { return n->getPositionX(); };
    auto y = [](const Node* n) { return n->getPositionY(); };
    // Progress is frames / 60, since each action here lasts 1 s. Moves start from the (10, 20) of
    // setUpNode, which is why the expected heights begin with 20.
    const std::vector<MidCase> cases = {
        {"move to, half way",
         [] {
             // x goes from 10 to 70, so half way is 10 + 0.5 * 60 = 40.
             return MoveTo::create(1, {70, 20});
         },
         30, x, 40},
        {"jump by, top of the only hop",
         [] {
             return JumpBy::create(1, {0, 0}, 50, 1);
         },
         30, y, 20 + 50},
        {"jump by, quarter of the hop",
         [] {
             // A hop is a parabola, 4 * height * f * (1 - f) for the fraction f of the hop: 4 * 50
             // * 0.25 * 0.75 = 37.5.
             return JumpBy::create(1, {0, 0}, 50, 1);
         },
         15, y, 20 + 37.5f},
        {"jump by, top of the first of two hops",
         [] {
             // Each of the two hops takes half a second, so frame 15 is the middle of the first
             // one.
             return JumpBy::create(1, {60, 0}, 50, 2);
         },
         15, y, 20 + 50},
        {"jump by, between two hops",
         [] {
             return JumpBy::create(1, {60, 0}, 50, 2);
         },
         30, y, 20},
        {"jump by, x goes straight",
         [] {
             return JumpBy::create(1, {60, 0}, 50, 2);
         },
         15, x, 25},
        {"jump to, hop on a rising path",
         [] {
             // Half of the rise from 20 to 80 is 30, and the top of the hop adds 10 to it.
             return JumpTo::create(1, {10, 80}, 10, 1);
         },
         30, y, 20 + 30 + 10},
        {"fade to", [] { return FadeTo::create(1, 0); }, 30,
         [](const Node* n) { return float(n->getOpacity()); }, 50},
        {"scale by", [] { return ScaleBy::create(1, 3); }, 30,
         [](const Node* n) { return n->getScaleX(); }, 4},
        {"rotate by", [] { return RotateBy::create(1, -90); }, 30,
         [](const Node* n) { return n->getRotation(); }, -15},
    };
    for (const MidCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        setUpNode(node);
        node->runAction(c.make());
        step(c.frames);
        // ScaleBy multiplies the start scale: 2 grows to 6, so half way is 4. RotateBy adds to the
        // start angle: 30 - 45 = -15.
        EXPECT_NEAR(c.probe(node), c.expected, 1e-3);
    }
}

TEST_F(IntervalActions, StoppedActionLeavesTheNodeWhereItIs) {
    Node* node = addNode({10, 20});
    node->runAction(MoveTo::create(1, {70, 20}));
    node->runAction(FadeTo::create(1, 0));
    step(30);
    Vec2 there = node->getPosition();
    uint8_t opacity = node->getOpacity();
    EXPECT_NEAR(there.x, 40, 1e-3);
    // Stopping must neither finish the actions nor undo them: both values stay as they were at
    // frame 30, for a further second.
    node->stopAllActions();
    step(60);
    EXPECT_EQ(node->getPosition(), there);
    EXPECT_EQ(node->getOpacity(), opacity);
}

TEST_F(IntervalActions, BlinkHidesThenShowsEachBlinkAndRestoresVisibility) {
    // Two blinks in 1 s: hidden in [0, .25) and [.5, .75), shown in between.
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible ? "starts visible" : "starts hidden");
        Node* node = addNode();
        node->setVisible(startVisible);
        node->runAction(Blink::create(1, 2));
        std::vector<bool> seen;
        int done = 0;
        // Each frame lies near the middle of a quarter second (15 frames), away from the edges
        // where rounding could decide what is seen.
        for (int frame : {7, 22, 37, 52}) {
            step(frame - done);
            done = frame;
            seen.push_back(node->isVisible());
        }
        EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
        step(8);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // The last quarter shows the node, so one that started hidden has to be hidden again at
        // the end.
        EXPECT_EQ(node->isVisible(), startVisible);
    }

    Node* stopped = addNode();
    stopped->runAction(Blink::create(1, 2));
    step(7);
    ASSERT_FALSE(stopped->isVisible());
    // Stopped while hidden: the stop itself must bring back the visibility from before the blink,
    // or the node would stay invisible.
    stopped->stopAllActions();
    EXPECT_TRUE(stopped->isVisible());
}

// The angles are compared as the node reports them, not reduced to one turn. A shortened turn
// therefore ends on an angle that equals the target only modulo 360.
struct RotateCase {
    float start;
    float target;
    float halfWay;
    float end;
};

TEST_F(IntervalActions, RotateToTakesStartModulo360AndShortensTurnsOver180) {
    // The turn is target minus start, and one beyond 180 either way is changed by 360, once. From
    // 190 to 0 the turn is -190, which becomes 170: half way is 190 + 85 = 275 and the end is 360,
    // not 0.
    const std::vector<RotateCase> cases = {
        {0, 720, 180, 360},       // one full turn, not two, not none
        {0, 180, 90, 180},        //
        {180, 360, 270, 360},     // exactly 180: not shortened
        {360, 180, 90, 180},      // 360 counts as 0
        {360, -720, -180, -360},  // a full turn back
        {0, -190, 85, 170},       // the short way round
        {0, 190, -85, -170},      //
        {0, -10, -5, -10},        //
        {-370, 0, -5, 0},         // -370 mod 360 keeps its sign: -10
        {190, 0, 275, 360},       // -190 shortened to +170
        {0, 900, 270, 540},       // shortened by one turn only
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " to " << c.target);
        Node* node = addNode();
        node->setRotation(c.start);
        node->runAction(RotateTo::create(1, c.target));
        step(30);
        EXPECT_NEAR(node->getRotation(), c.halfWay, 1e-3);
        step(30);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getRotation(), c.end);
    }
}

// A hand driven by pairs of half turns, and one driven by repeated turns to 720: every frame
// turns it clockwise, never back, and each pair (or each 720) is one full turn.
TEST_F(IntervalActions, RepeatedRotateToKeepsTurningClockwise) {
    struct Hand {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        int frames;
        float end;
        float turns;
    };
    const std::vector<Hand> hands = {
        {"half turns",
         [] {
             // The second pair starts at 360. Taken as 0, the next turn to 180 goes forward; taken
             // as 360 it would go back. A pair takes 12 frames, so 20 pairs take 240.
             return Repeat::create(
                 Sequence::create(RotateTo::create(0.1f, 180), RotateTo::create(0.1f, 360)), 20);
         },
         240, 360, 20},
        {"to 720", [] { return Repeat::create(RotateTo::create(1, 720), 3); }, 180, 360, 3},
    };
    for (const Hand& h : hands) {
        SCOPED_TRACE(h.name);
        Node* node = addNode();
        node->runAction(h.make());
        float previous = node->getRotation();
        double turned = 0;
        for (int i = 0; i < h.frames; ++i) {
            step();
            float now = node->getRotation();
            // The reported angle drops by 360 when a new turn starts. Adding 720 before the
            // remainder hides that: from 360 to 30 gives 390, so 30. A small turn back would come
            // out near 360 and fail the upper bound below.
            double delta = std::fmod(double(now) - previous + 720, 360.0);
            ASSERT_GT(delta, 0) << "frame " << i + 1;
            ASSERT_LT(delta, 180) << "frame " << i + 1;
            turned += delta;
            previous = now;
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getRotation(), h.end);
        EXPECT_NEAR(turned, 360.0 * h.turns, 1e-2);
    }
}

TEST_F(IntervalActions, BadDurationIsTakenAsZero) {
    Node* node = addNode();
    MoveTo* action = MoveTo::create(-1, {5, 6});
    EXPECT_EQ(action->getDuration(), 0);
    // NaN compares false with everything, so a plain check for a negative value would let it
    // through.
    EXPECT_EQ(MoveTo::create(std::nanf(""), {5, 6})->getDuration(), 0);
    node->runAction(action);
    step();
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace lumi::testing
