/*
 * Checks what happens to running actions when their node leaves the scene, is cleaned up or is
 * destroyed, and when a callback changes the actions while they are being stepped. Counters in
 * callbacks show whether later parts of an action still ran, and a node that sets a flag on
 * destruction shows when it is freed. Nodes that must outlive their removal are held by a RefPtr;
 * the others live only as long as the scene or the pool keeps them.
 */
#include <functional>
#include <vector>

#include "platform/core/Sprite.hpp"
#include "unit/actions/ActionFixture.hpp"

namespace lumi::testing {
namespace {

// A node that reports its destruction.
class Probe : public Node {
  public:
    // The caller gets no reference of its own: unless a parent takes the probe, it dies when the
    // pool is drained.
    static Probe* create(bool* destroyed) {
        auto* probe = new Probe(destroyed);
        probe->autorelease();
        return probe;
    }

  protected:
    explicit Probe(bool* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { *destroyed_ = true; }

  private:
    // Points into the test's stack frame and is written by the destructor, so the flag must
    // outlive the node.
    bool* destroyed_;
};

using ActionLifetime = ActionTest;

TEST_F(ActionLifetime, ActionsFreezeWhileTheirNodeIsOutOfTheScene) {
    int calls = 0;
    // Holds the node while it has no parent; without it, the removal below could free it.
    RefPtr<Node> node(addNode());
    node->runAction(MoveTo::create(1, {60, 0}));
    node->runAction(Sequence::create(DelayTime::create(0.75f), CallFunc::create([&] { ++calls; })));
    step(30);
    float x = node->getPositionX();
    EXPECT_NEAR(x, 30, 1e-3);

    // False means no cleanup: the actions stay registered and keep their elapsed time, but do not
    // advance.
    node->removeFromParentAndCleanup(false);
    step(60);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);

    scene_->addChild(node.get());
    // The call is due at 0.75 s, frame 45. With 30 frames done before the removal, 14 more are one
    // too few and the next one fires it.
    step(14);
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    // The move has now run 30 + 15 + 14 = 59 frames. Only it is left, and frame 60 ends it.
    step(14);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));

    RefPtr<Node> neverAdded(Node::create());
    // Registered but never stepped, because the node never enters the scene.
    neverAdded->runAction(MoveTo::create(0.1f, {5, 5}));
    step(30);
    EXPECT_EQ(neverAdded->getPosition(), Vec2(0, 0));
    EXPECT_EQ(neverAdded->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionLifetime, CleanupEndsTheActionsOfTheNodeAndItsChildren) {
    int calls = 0;
    RefPtr<Node> node(addNode());
    Node* child = Node::create();
    node->addChild(child);
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
    child->runAction(MoveTo::create(0.1f, {5, 5}));
    step();
    // Unlike the removal without cleanup, this drops the actions for good, those of the child too.
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    Vec2 childAt = child->getPosition();
    // Coming back must not revive anything: 30 frames are far more than the 6 that both actions
    // needed.
    scene_->addChild(node.get());
    step(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(child->getPosition(), childAt);
}

TEST_F(ActionLifetime, NodeDestroyedWithRunningActionsLeavesNothingBehind) {
    // Never added: the pool destroys them at the end of the frame, actions still registered.
    bool destroyed = false;
    Probe* probe = Probe::create(&destroyed);
    // Blink, and Animate when restoring its image, change their node on being stopped. That makes
    // them the actions most likely to touch a node that is already being destroyed.
    probe->runAction(RepeatForever::create(Blink::create(1, 2)));
    Sprite* sprite = Sprite::create("anim_base.png");
    Animation* animation = Animation::createWithFileNames({"anim_a.png"}, 1, 1);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    step();
    EXPECT_TRUE(destroyed);
    step(3);
}

TEST_F(ActionLifetime, RunningActionCountFollowsStartsEndsAndStops) {
    Node* node = addNode();
    node->runAction(MoveTo::create(0.5f, {1, 1}));
    node->runAction(DelayTime::create(1));
    Action* forever = node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    Action* tagged = node->runAction(DelayTime::create(5));
    tagged->setTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    EXPECT_EQ(node->getActionByTag(7), tagged);
    // The 0.5 s move ends here and the 1 s delay 30 frames later. The repeat and the 5 s delay are
    // left, so they must be stopped by hand.
    step(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    step(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(forever);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionLifetime, ActionStartedDuringAFrameTakesItsFirstStepInTheNext) {
    Node* node = addNode();
    // The move has no duration, so a step in the same frame would already put the node at (5, 5).
    node->runAction(CallFunc::create([node] { node->runAction(MoveTo::create(0, {5, 5})); }));
    step();
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
}

// Only the first case uses the node argument; the others remove the node they run on. If the
// action carried on after the removal, it would call `after`.
struct RemovalCase {
    const char* name;
    // Builds an action that removes `node` at some point, then would call `after`.
    std::function<FiniteTimeAction*(Node* node, std::function<void()> after)> make;
};

// Run under the ASan build too: the node is freed as soon as the action lets go of it.
TEST_F(ActionLifetime, ActionMayRemoveItsOwnNode) {
    auto removeIt = [](Node* n) { n->removeFromParent(); };
    const std::vector<RemovalCase> cases = {
        {"call func",
         [](Node* node, std::function<void()> after) {
             return Sequence::create({CallFunc::create([node] { node->removeFromParent(); }),
                                      CallFunc::create(after), MoveBy::create(1, {5, 0})});
         }},
        {"call func n",
         [removeIt](Node*, std::function<void()> after) {
             return Sequence::create(CallFuncN::create(removeIt), CallFunc::create(after));
         }},
        {"remove self",
         [](Node*, std::function<void()> after) {
             return Sequence::create(
                 {DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create(after)});
         }},
        {"inside a spawn",
         [](Node*, std::function<void()> after) {
             // The remover and the last child are both due after 0.05 s, in the same frame, so the
             // spawn must stop in the middle of its list.
             return Spawn::create({
                 MoveBy::create(1, {5, 0}),
                 Sequence::create(DelayTime::create(0.05f), RemoveSelf::create()),
                 Sequence::create(DelayTime::create(0.05f), CallFunc::create(after)),
             });
         }},
        {"inside a nested repeat",
         [removeIt](Node*, std::function<void()> after) {
             // The removal happens deep inside, and every enclosing level must notice it:
             // otherwise the inner repeat would go round again or the outer one start over.
             return RepeatForever::create(Sequence::create({
                 DelayTime::create(0.05f),
                 Repeat::create(
                     Sequence::create(CallFuncN::create(removeIt), CallFunc::create(after)), 2),
             }));
         }},
        {"eased",
         [](Node*, std::function<void()> after) {
             // The move takes all of the sequence's time, so the removal and the call after it
             // both fall in the last step.
             return EaseBackIn::create(Sequence::create(
                 {MoveBy::create(0.05f, {5, 0}), RemoveSelf::create(), CallFunc::create(after)}));
         }},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool destroyed = false;
        int after = 0;
        Probe* probe = Probe::create(&destroyed);
        scene_->addChild(probe);
        probe->runAction(c.make(probe, [&after] { ++after; }));
        // A second action on the same node, which has to end with it although it did not cause the
        // removal.
        probe->runAction(Blink::create(1, 4));
        step(10);
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(scene_->getChildrenCount(), 0u);
    }
}

TEST_F(ActionLifetime, ActionMayRemoveANodeWhoseActionsComeLater) {
    bool destroyed = false;
    int siblingCalls = 0;
    Node* node = addNode();
    Probe* sibling = Probe::create(&destroyed);
    scene_->addChild(sibling);
    node->runAction(CallFunc::create([sibling] { sibling->removeFromParent(); }));
    // With no delay the call would fire in the sibling's very first step. It stays at 0 only if
    // the sibling is dropped within the frame that removes it.
    sibling->runAction(
        Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++siblingCalls; })));
    step(3);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(siblingCalls, 0);
}

TEST_F(ActionLifetime, CallbackMayStopAndRestartTheSequenceThatCalledIt) {
    int restarts = 0;
    int after = 0;
    Node* node = addNode();
    // Declared before it is filled because the callback captures it by reference. It also keeps
    // the sequence alive while the callback stops it.
    RefPtr<Sequence> sequence;
    sequence = Sequence::create(CallFunc::create([&] {
                                    ++restarts;
                                    node->stopAction(sequence.get());
                                    node->runAction(sequence.get());
                                }),
                                CallFunc::create([&] { ++after; }));
    node->runAction(sequence.get());
    // A restarted action waits for the next frame, so each frame makes one restart instead of
    // looping forever. The second call is never reached, as the stop abandons the rest of that
    // run.
    step(3);
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    node->stopAllActions();
    // Nothing in the test holds this action, and its own callback stops it. The move it starts
    // must still survive and take its 6 frames from the next step on.
    node->runAction(CallFunc::create([&] {
        node->stopAllActions();
        node->runAction(MoveBy::create(0.1f, {10, 0}));
    }));
    step();
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    step(6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    sequence.reset();
}

}  // namespace
}  // namespace lumi::testing
