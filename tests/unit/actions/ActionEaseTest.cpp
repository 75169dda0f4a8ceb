/*
 * Checks the easing curves first as plain functions of time, then as actions that bend the time of
 * another action. The function test pins points on each curve. The action tests wrap moves and
 * sequences in an ease, step them on a scene node and compare its position with the same curve
 * values, so a wrong x there with a correct function points at the wrapping action.
 */
#include <functional>
#include <vector>

#include "unit/actions/ActionFixture.hpp"

namespace lumi::testing {
namespace {

struct CurvePoint {
    const char* curve;
    float (*ease)(float);
    float t;
    float expected;
};

// Values worked out by hand from the curves' definitions.
TEST(EasingCurves, MatchTheStandardCurves) {
    // Bounce in-out is built from bounce out: at 0.25 it is (1 - bounceOut(0.5)) / 2 = (1 -
    // 0.765625) / 2 = 0.1171875.
    const std::vector<CurvePoint> points = {
        {"back in", easing::backIn, 0.25f, -0.0641366f},
        {"back in", easing::backIn, 0.5f, -0.0876975f},
        {"back in", easing::backIn, 0.75f, 0.1825903f},
        {"bounce out", easing::bounceOut, 0.2f, 0.3025f},
        {"bounce out", easing::bounceOut, 0.5f, 0.765625f},
        {"bounce out", easing::bounceOut, 0.8f, 0.94f},
        {"bounce out", easing::bounceOut, 0.95f, 0.9845313f},
        {"bounce in-out", easing::bounceInOut, 0.1f, 0.03f},
        {"bounce in-out", easing::bounceInOut, 0.25f, 0.1171875f},
        {"bounce in-out", easing::bounceInOut, 0.5f, 0.5f},
        {"bounce in-out", easing::bounceInOut, 0.75f, 0.8828125f},
        {"bounce in-out", easing::bounceInOut, 0.9f, 0.97f},
    };
    for (const CurvePoint& p : points)
        EXPECT_NEAR(p.ease(p.t), p.expected, 1e-5) << p.curve << " at " << p.t;
    for (auto ease : {easing::backIn, easing::bounceOut, easing::bounceInOut}) {
        // Compared exactly, because an eased action has to land on its end position without
        // rounding.
        EXPECT_EQ(ease(0), 0);
        EXPECT_EQ(ease(1), 1);
    }
}

using EasedActions = ActionTest;

struct EasedCase {
    const char* name;
    std::function<FiniteTimeAction*(ActionInterval*)> ease;
    int frames;
    float expectedX;
};

TEST_F(EasedActions, FollowTheirCurveAndEndExactly) {
    auto backIn = [](ActionInterval* a) { return EaseBackIn::create(a); };
    auto bounce = [](ActionInterval* a) { return EaseBounceInOut::create(a); };
    // The frame over 60 is the curve's time: frame 54 of a 1 s move is t = 0.9, where bounce
    // in-out gives 0.97, so x is 97 of 100.
    const std::vector<EasedCase> cases = {
        {"back in pulls back first", backIn, 30, 100 * -0.0876975f},
        {"back in", backIn, 45, 100 * 0.1825903f},
        {"bounce in-out", bounce, 15, 100 * 0.1171875f},
        {"bounce in-out", bounce, 54, 100 * 0.97f},
    };
    for (const EasedCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << ", frame " << c.frames);
        Node* node = addNode();
        FiniteTimeAction* eased = c.ease(MoveTo::create(1, {100, 50}));
        node->runAction(eased);
        step(c.frames);
        EXPECT_NEAR(node->getPositionX(), c.expectedX, 1e-3);
        step(60 - c.frames);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    }
}

TEST_F(EasedActions, CloneKeepsTheCurve) {
    Node* node = addNode();
    EaseBackIn* eased = EaseBackIn::create(MoveBy::create(1, {100, 0}));
    // Only the clone runs. Had it lost the ease, x would be 50 at frame 30 instead of about -8.77.
    node->runAction(eased->clone());
    step(30);
    EXPECT_NEAR(node->getPositionX(), 100 * -0.0876975f, 1e-3);
}

TEST_F(EasedActions, EasedSequenceFiresItsCallsOnce) {
    int first = 0;
    int last = 0;
    Node* node = addNode();
    // The curve touches 0 and 1 several times before its end, so the sequence's time runs
    // backwards and reaches both ends early. Neither call may fire again on such a return.
    node->runAction(EaseBounceInOut::create(Sequence::create({
        CallFunc::create([&] { ++first; }),
        MoveTo::create(0.5f, {100, 0}),
        MoveTo::create(0.5f, {0, 0}),
        CallFunc::create([&] { ++last; }),
    })));
    step(60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

}  // namespace
}  // namespace lumi::testing
