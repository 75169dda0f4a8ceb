/*
 * Checks the timing of sequences, spawns and repeats by stepping a simulated clock of 1/60 s per
 * frame and comparing which callbacks fired, on which node and in which frame. A test builds an
 * action tree whose callbacks append to a Recorder, runs it on a node and steps to just before and
 * then onto the frame where it should end. An instant at time t belongs to the first frame whose
 * end reaches t, so 0.511 s, or 30.66 frames, falls in frame 31. The recorder has to be created
 * before the stepping starts, since its frame numbers count from its construction.
 */
#include <cstdint>
#include <functional>
#include <vector>

#include "unit/actions/ActionFixture.hpp"

namespace lumi::testing {
namespace {

// Which call fired, on which node (by tag), in which frame since the recorder was made.
struct Fired {
    int node;
    char call;
    int frame;
    bool operator==(const Fired&) const = default;
};

// GoogleTest finds this overload through the namespace of Fired and uses it to print mismatching
// records in a readable form.
void PrintTo(const Fired& f, std::ostream* os) {
    *os << "{node " << f.node << ", '" << f.call << "', frame " << f.frame << "}";
}

// Its callbacks keep a pointer to the recorder, so it must stay in place and outlive every action
// that can still fire one of them.
class Recorder {
  public:
    Recorder() : base_(Stage::instance().getFrameCount()) {}

    // CallFuncN, so that a clone run on another node records that node.
    CallFuncN* call(char name) {
        return CallFuncN::create([this, name](Node* node) {
            fired.push_back({node->getTag(), name, int(Stage::instance().getFrameCount() - base_)});
        });
    }
    // Entry i here and entry i of frames() describe the same firing, so the two lists can be
    // checked separately.
    std::vector<char> names() const {
        std::vector<char> out;
        for (const Fired& f : fired)
            out.push_back(f.call);
        return out;
    }
    std::vector<int> frames() const {
        std::vector<int> out;
        for (const Fired& f : fired)
            out.push_back(f.frame);
        return out;
    }

    std::vector<Fired> fired;

  private:
    uint64_t base_;
};

using CompositeActions = ActionTest;

TEST_F(CompositeActions, SequenceFiresEachInstantOnceInOrderInTheFrameItsTimeFalls) {
    Recorder rec;
    // a, b and c all fall inside the first frame (1/60 s), the short delays between them too.
    Sequence* sequence = Sequence::create({
        rec.call('a'), DelayTime::create(0.01f), rec.call('b'), DelayTime::create(0.001f),
        rec.call('c'), MoveBy::create(0.5f, {60, 0}),                   // ends at 0.511
        rec.call('d'), Sequence::create(rec.call('e'), rec.call('f')),  //
        DelayTime::create(0.25f), rec.call('g'),                        // at 0.761
    });
    Node* node = addNode();
    node->setTag(1);
    Node* other = addNode();
    other->setTag(2);
    node->runAction(sequence);
    // The clone carries the same callbacks into the same recorder; the tag of the node passed in
    // is what tells the two runs apart.
    other->runAction(sequence->clone());

    // After 30 frames, 0.5 s, the move has run for 0.489 s and stands near 58.7. After 45 frames,
    // 0.75 s, it is complete, but the call at 0.761 s keeps the sequence alive for one more frame.
    step(30);
    EXPECT_LT(node->getPositionX(), 60);
    step(15);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getPosition(), Vec2(60, 0));

    std::vector<Fired> expected;
    for (int tag : {1, 2})
        for (Fired f : std::vector<Fired>{{0, 'a', 1},
                                          {0, 'b', 1},
                                          {0, 'c', 1},
                                          {0, 'd', 31},
                                          {0, 'e', 31},
                                          {0, 'f', 31},
                                          {0, 'g', 46}}) {
            f.node = tag;
            expected.push_back(f);
        }
    // The two nodes' firings are mixed in the recorder, so they are regrouped by tag. The order
    // within a node is kept and checked; the order between nodes is not.
    std::vector<Fired> byNode;
    for (int tag : {1, 2})
        for (const Fired& f : rec.fired)
            if (f.node == tag) byNode.push_back(f);
    EXPECT_EQ(byNode, expected);
}

TEST_F(CompositeActions, SequenceWithoutDurationEndsOnItsFirstStep) {
    Recorder rec;
    Node* node = addNode();
    node->runAction(Sequence::create({
        Hide::create(),
        rec.call('a'),
        MoveTo::create(0, {5, 5}),
        Sequence::create({}),
        ToggleVisibility::create(),
        rec.call('b'),
        Hide::create(),
        Show::create(),
        Spawn::create(rec.call('c'), DelayTime::create(0)),
    }));
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(rec.names(), (std::vector<char>{'a', 'b', 'c'}));
    EXPECT_EQ(rec.frames(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_TRUE(node->isVisible());
    // Further steps must not fire the calls of a finished sequence again.
    step(3);
    EXPECT_EQ(rec.fired.size(), 3u);
}

TEST_F(CompositeActions, SpawnRunsChildrenTogetherAndShorterOnesEndExactly) {
    Recorder rec;
    Spawn* spawn = Spawn::create({
        MoveTo::create(1, {100, 0}),
        ScaleTo::create(0.5f, 2),
        rec.call('x'),
        Sequence::create(DelayTime::create(0.25f), rec.call('y')),
    });
    // A spawn lasts as long as its longest child, here the one-second move.
    EXPECT_EQ(spawn->getDuration(), 1);
    Node* node = addNode();
    node->runAction(spawn);
    // At 0.5 s the scaling has just ended and must be exactly 2, while the move is halfway and is
    // compared with a tolerance.
    step(30);
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 2);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    step(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(node->getScale(), 2);
    EXPECT_EQ(rec.names(), (std::vector<char>{'x', 'y'}));
    EXPECT_EQ(rec.frames(), (std::vector<int>{1, 15}));
}

TEST_F(CompositeActions, SpawnedRelativeMovesAddUp) {
    Node* node = addNode({10, 20});
    // Each action has to add its own change to the node's position instead of writing an absolute
    // one. At half time the move gives x = 10 + 50 and the jump's peak gives y = 20 + 40; at the
    // end the jump is back at zero height.
    node->runAction(Spawn::create(MoveBy::create(1, {100, 0}), JumpBy::create(1, {0, 0}, 40, 1)));
    step(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(110, 20));
}

// One row of the repeat table: callFrames lists the frame in which each cycle's opening call
// fires, and doneFrame is the frame in which the whole repeat ends.
struct RepeatCase {
    const char* name;
    uint32_t times;
    float cycle;
    std::vector<int> callFrames;
    int doneFrame;
};

TEST_F(CompositeActions, RepeatRunsItsCyclesBackToBack) {
    // Time left over from a cycle goes to the next one. With 0.005 s cycles, starts at 0, 0.005,
    // 0.010 and 0.015 s fit in the first frame; the one at 0.020 s falls in the second, as does
    // the end at 0.025 s. A cycle without length uses up a frame instead, and even zero repeats
    // need one step to be removed.
    const std::vector<RepeatCase> cases = {
        {"once", 1, 0.1f, {1}, 6},
        {"three times", 3, 0.1f, {1, 6, 12}, 18},
        {"several cycles in one frame", 5, 0.005f, {1, 1, 1, 1, 2}, 2},
        {"zero times", 0, 0.1f, {}, 1},
        {"zero-length cycles, one per frame", 3, 0, {1, 2, 3}, 3},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder restarts the frame count for each case. The check for no running
        // actions also matters for its lifetime, as nothing may call into it after the iteration.
        Recorder rec;
        Node* node = addNode();
        node->runAction(Repeat::create(
            Sequence::create(rec.call('r'), MoveBy::create(c.cycle, {10, 0})), c.times));
        step(c.doneFrame - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        step();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(rec.frames(), c.callFrames);
        EXPECT_EQ(node->getPosition(), Vec2(10.0f * c.times, 0));
    }
}

TEST_F(CompositeActions, RepeatOfTheLargestCountKeepsRunningPastTenThousandCycles) {
    int calls = 0;
    // The RefPtr keeps a reference of its own, so the repeat can be queried directly after the
    // stepping. A frame is longer than a cycle, so three frames cover five cycles.
    RefPtr<Repeat> repeat(Repeat::create(
        Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(0.01f)),
        4294967295u));
    EXPECT_NEAR(repeat->getDurationSeconds(), 0.01f * 4294967295.0, 1.0);
    Node* node = addNode();
    node->runAction(repeat.get());
    // 6006 frames of 1/60 s are 100.1 s: 10010 whole cycles, and the next has begun.
    step(6006);
    EXPECT_EQ(repeat->getCompletedCycles(), 10010u);
    EXPECT_EQ(calls, 10011);
    EXPECT_FALSE(repeat->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(CompositeActions, RepeatForeverNeverEnds) {
    Node* node = addNode({10, 20});
    // 630 frames are 10.5 s: ten full there-and-back cycles of 1 s leave x at 10, and the open
    // half cycle adds 10.
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0}))));
    int calls = 0;
    Node* counter = addNode();
    // A body without duration must run once per frame; repeating it until time was used up would
    // never return.
    counter->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));

    step(630);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_EQ(node->getPositionY(), 20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(calls, 630);
    EXPECT_EQ(counter->getNumberOfRunningActions(), 1u);
}

TEST_F(CompositeActions, NestedCompositesShareOneTimeline) {
    Recorder rec;
    Node* node = addNode();
    // The repeat starts at 0.5 s, frame 30, and its cycles of 0.1 s follow every 6 frames. The
    // last one ends at 0.8 s, so b fires in frame 48 and no frame is lost between the nested
    // actions.
    node->runAction(Sequence::create({
        DelayTime::create(0.5f),
        Repeat::create(Sequence::create(rec.call('a'), DelayTime::create(0.1f)), 3),
        rec.call('b'),
    }));
    step(47);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(rec.names(), (std::vector<char>{'a', 'a', 'a', 'b'}));
    EXPECT_EQ(rec.frames(), (std::vector<int>{30, 36, 42, 48}));
}

// Lists skip a null child and keep those after it: the spawn with a leading null still lasts 2 s.
// Wrappers around a single action have nothing to run without it, so their create returns null.
TEST_F(CompositeActions, NullChildrenAreLeftOut) {
    EXPECT_EQ(Sequence::create({MoveTo::create(1, {}), nullptr})->getActionCount(), 1u);
    EXPECT_EQ(Spawn::create(nullptr, DelayTime::create(2))->getDuration(), 2);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackIn::create(nullptr), nullptr);
    EXPECT_EQ(EaseBounceInOut::create(nullptr), nullptr);
}

}  // namespace
}  // namespace lumi::testing
