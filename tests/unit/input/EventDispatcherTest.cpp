/*
 * Drives the event dispatcher through a running stage and compares what listeners recorded with an
 * expected order. Listeners hang on scene nodes, touches arrive at design points, and handlers
 * append entries such as "front:began" to the fixture's journal or to a vector of the test. The
 * journal therefore checks both who heard an event and in which order. Keys and touches that are
 * only queued reach the listeners when the stage next steps. Tests that run several cases reset
 * the stage, start a new scene and clear the journal before each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Node.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/input/Touch.hpp"
#include "unit/core/StageFixture.hpp"

namespace lumi {
namespace {

using test::Journal;
using test::listenAll;
using test::listenOne;
using test::Phase;
using test::Probe;

class Input : public test::StageTest {
  protected:
    // Table tests assign this again after stage.reset(), so that later add(scene) calls build on
    // the scene that is running now.
    Scene* scene = nullptr;
    void SetUp() override {
        StageTest::SetUp();
        scene = runScene();
    }
    // The returned pointer does not own the node. A test that takes the node out of the tree and
    // uses it later has to hold a RefPtr of its own.
    Node* add(Node* parent, int localZ = 0) {
        Node* node = Node::create();
        parent->addChild(node, localZ);
        return node;
    }
    // Down, one move, up at a design point.
    void stroke(Vec2 at = {100, 100}, int id = 0) {
        touch(Phase::Began, at, id);
        touch(Phase::Moved, at + Vec2{5, 5}, id);
        touch(Phase::Ended, at + Vec2{5, 5}, id);
    }
    // Keeps the entries that end in ":began" and cuts those six characters off, so "a:began" gives
    // "a" and "a:ended" is left out. What remains is the order in which listeners were first
    // offered the touch.
    std::vector<std::string> began() const {
        std::vector<std::string> out;
        for (const std::string& entry : journal)
            if (entry.ends_with(":began")) out.push_back(entry.substr(0, entry.size() - 6));
        return out;
    }
};

// Each case builds a small tree in a new scene and taps once. All the nodes can hear the same
// point, so the order depends on drawing order and listener kind alone.
TEST_F(Input, ListenersHearInDrawOrderFrontMostFirst) {
    using Build = std::function<void(Scene*)>;
    const struct {
        const char* name;
        Build build;
        std::vector<std::string> expected;
    } cases[] = {
        {"a later sibling is in front",
         [this](Scene* s) {
             listenAll(add(s), "a", journal);
             listenAll(add(s), "b", journal);
         },
         {"b", "a"}},
        {"global z beats the order of adding",
         [this](Scene* s) {
             Node* a = add(s);
             a->setGlobalZOrder(10);
             listenAll(a, "a", journal);
             listenAll(add(s), "b", journal);
         },
         {"a", "b"}},
        {"an unset global z is the parent's",
         [this](Scene* s) {
             // Only a gets a global z. Its child has to take over the 10, otherwise b, which was
             // added to the scene later, would be heard before the child.
             Node* a = add(s);
             a->setGlobalZOrder(10);
             listenAll(a, "a", journal);
             listenAll(add(a), "a's child", journal);
             listenAll(add(s), "b", journal);
         },
         {"a's child", "a", "b"}},
        {"higher local z is in front",
         [this](Scene* s) {
             listenAll(add(s, 5), "a", journal);
             listenAll(add(s, 0), "b", journal);
         },
         {"a", "b"}},
        {"a negative-z child is behind its parent",
         [this](Scene* s) {
             // A parent is drawn after its negative-z children and before the others. Hearing runs
             // from front to back, which turns that into above, parent, behind.
             Node* parent = add(s);
             listenAll(add(parent, -1), "behind", journal);
             listenAll(parent, "parent", journal);
             listenAll(add(parent, 0), "above", journal);
         },
         {"above", "parent", "behind"}},
        {"one-by-one before all-at-once",
         [this](Scene* s) {
             // The z of 10 puts this node in front, yet its all-at-once listener is heard second:
             // the listener's kind is decided before drawing order. The other listener neither
             // claims nor swallows, so the tap still gets through.
             Node* front = add(s);
             front->setGlobalZOrder(10);
             listenAll(front, "all-at-once in front", journal);
             listenOne(add(s), "one-by-one behind", journal, false, false);
         },
         {"one-by-one behind", "all-at-once in front"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before the new scene so that listeners of the previous case do not hear
        // this tap. The journal belongs to the fixture and has to be emptied separately.
        stage.reset();
        scene = runScene();
        journal.clear();
        c.build(scene);
        tap({100, 100});
        EXPECT_EQ(began(), c.expected);
    }
}

// A claim decides whether a one-by-one listener hears the rest of a touch, and swallowing decides
// whether the listeners after it hear anything. A claim with swallowing leaves 3 entries and a
// shared claim 9. Without a claim there are 7, because front's moved and ended drop out.
TEST_F(Input, OneByOneClaimAndSwallowDecideWhoHearsTheRest) {
    const struct {
        const char* name;
        bool claims, swallows;
        Journal expected;
    } cases[] = {
        {"a swallowing claimer keeps the touch to itself",
         true,
         true,
         {"front:began", "front:moved", "front:ended"}},
        {"a claimer that does not swallow shares it",
         true,
         false,
         {"front:began", "back:began", "all:began", "front:moved", "back:moved", "all:moved",
          "front:ended", "back:ended", "all:ended"}},
        {"swallowing needs a claim",
         false,
         true,
         {"front:began", "back:began", "all:began", "back:moved", "all:moved", "back:ended",
          "all:ended"}},
        {"a listener that does not claim hears only the start",
         false,
         false,
         {"front:began", "back:began", "all:began", "back:moved", "all:moved", "back:ended",
          "all:ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage.reset();
        scene = runScene();
        journal.clear();
        listenAll(add(scene), "all", journal);
        listenOne(add(scene), "back", journal, true, false);
        // Added last, front is drawn over back and is asked first. "all" is heard after both since
        // it listens all-at-once.
        listenOne(add(scene), "front", journal, c.claims, c.swallows);
        stroke();
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(Input, ClaimsBelongToOneFingerEach) {
    std::vector<std::string> heard;
    // Builds a listener that claims only touches on its half, divided at x = 384. At x = 100 the
    // comparison is true and matches the left claimer; at x = 600 it is false and matches the
    // right one.
    auto claimer = [&](const std::string& name, bool wantsLeftHalf) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        // The name and the half are captured by value because the handlers run after claimer() has
        // returned. Only the result vector is shared by reference.
        l->onTouchBegan = [=, &heard](Touch* t, Event*) {
            bool claims = (t->getLocation().x < 384) == wantsLeftHalf;
            if (claims) heard.push_back(name + " claims " + std::to_string(t->getId()));
            return claims;
        };
        l->onTouchMoved = [=, &heard](Touch* t, Event*) {
            heard.push_back(name + " moved " + std::to_string(t->getId()));
        };
        l->onTouchEnded = [=, &heard](Touch* t, Event*) {
            heard.push_back(name + " ended " + std::to_string(t->getId()));
        };
        stage.eventDispatcher().addEventListenerWithSceneGraphPriority(l, add(scene));
    };
    claimer("left", true);
    claimer("right", false);
    touch(Phase::Began, {100, 100}, 0);
    touch(Phase::Began, {600, 100}, 1);
    // The moves arrive in the opposite order to the starts. Sending a move to the latest claimer,
    // or to both, would change the list.
    touch(Phase::Moved, {610, 100}, 1);
    touch(Phase::Moved, {110, 100}, 0);
    // Finger 0 lifts while finger 1 is still down, and the end of one claim must leave the other
    // in place.
    touch(Phase::Ended, {110, 100}, 0);
    touch(Phase::Ended, {610, 100}, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"left claims 0", "right claims 1", "right moved 1",
                                               "left moved 0", "left ended 0", "right ended 1"}));
}

TEST_F(Input, AClaimEndsWithItsFinger) {
    // The claimer's node leaves mid-touch and comes back during a later touch with the same id:
    // that touch was never claimed by it, so it must not hear its moves.
    Node* node = add(scene);
    // Removing the node drops its parent's reference, so this one keeps it alive until it is added
    // back.
    RefPtr<Node> keep(node);
    listenOne(node, "claimer", journal, true, false);
    touch(Phase::Began, {100, 100});
    node->removeFromParentAndCleanup(false);
    touch(Phase::Ended, {100, 100});
    touch(Phase::Began, {100, 100});
    scene->addChild(node);
    touch(Phase::Moved, {120, 100});
    touch(Phase::Ended, {120, 100});
    // Only the first start is heard. The release and the second start fall while the node is off
    // the scene, and the later move and release belong to a touch it did not claim.
    EXPECT_EQ(journal, (Journal{"claimer:began"}));
}

TEST_F(Input, DisabledListenersAreSkipped) {
    listenAll(add(scene), "all", journal);
    auto* back = listenOne(add(scene), "back", journal, true, false);
    auto* front = listenOne(add(scene), "front", journal, true, true);
    // Front would claim and swallow the tap if it were enabled. While disabled it must not block
    // either, so back and "all" hear the whole touch.
    front->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(journal, (Journal{"back:began", "all:began", "back:ended", "all:ended"}));

    journal.clear();
    // Enabled again, front swallows the tap, which silences "all" although that listener was never
    // disabled.
    front->setEnabled(true);
    back->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(journal, (Journal{"front:began", "front:ended"}));
}

TEST_F(Input, AClonedListenerBehavesLikeItsOriginal) {
    listenAll(add(scene), "all", journal);
    auto* original = listenOne(add(scene), "touch", journal, true, true);
    RefPtr<EventListenerTouchOneByOne> clone(original->clone());
    EXPECT_NE(clone.get(), original);
    EXPECT_TRUE(clone->isSwallowTouches());
    // The original goes first, so the three entries can only come from the clone. "all" stays
    // silent, which shows that swallowing was copied in effect and not just as a flag.
    stage.eventDispatcher().removeEventListener(original);
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(clone.get(), add(scene));
    stroke();
    EXPECT_EQ(journal, (Journal{"touch:began", "touch:moved", "touch:ended"}));

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { journal.push_back("key"); };
    keys->setEnabled(false);
    RefPtr<EventListenerKeyboard> keysClone(keys->clone());
    // The enabled flag is copied as well, so the clone starts disabled and has to be switched on
    // before it can hear the key.
    EXPECT_FALSE(keysClone->isEnabled());
    keysClone->setEnabled(true);
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(keysClone.get(), scene);
    stage.queueKey(KeyCode::Back, false);
    step();
    EXPECT_EQ(journal.back(), "key");
}

TEST_F(Input, TheGlobalSwitchDropsTouchesAndKeysAndTracesEachChange) {
    // Created before the switch is touched, so that it covers each change.
    test::TraceFile trace;
    listenAll(scene, "touch", journal);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { journal.push_back("key"); };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);

    stage.eventDispatcher().setEnabled(false);
    // Repeating the same state is not a change: three setEnabled calls in this test leave two
    // trace events.
    stage.eventDispatcher().setEnabled(false);
    tap({100, 100});
    stage.queueKey(KeyCode::Back, false);
    step();
    EXPECT_TRUE(journal.empty());

    // Input sent while the switch was off is lost, not kept for later. After switching on, the
    // journal holds one tap and one key, not two of each.
    stage.eventDispatcher().setEnabled(true);
    tap({100, 100});
    stage.queueKey(KeyCode::Back, false);
    step();
    EXPECT_EQ(journal, (Journal{"touch:began", "touch:ended", "key"}));

    auto input = trace.events("input");
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0]["enabled"], false);
    EXPECT_EQ(input[1]["enabled"], true);
}

TEST_F(Input, CancellingTouchesEndsEveryFingerStillDownWhereItLastWas) {
    auto* all = listenAll(add(scene), "all", journal);
    Vec2 cancelledAt;
    // Replaces the listener's own handler in order to record where the finger was as well as the
    // call.
    all->onTouchesCancelled = [&](const std::vector<Touch*>& touches, Event*) {
        journal.push_back("all:cancelled");
        cancelledAt = touches.front()->getLocation();
    };
    auto* one = listenOne(add(scene), "one", journal, true, false);
    one->onTouchCancelled = [&](Touch*, Event*) { journal.push_back("one:cancelled"); };

    touch(Phase::Began, {100, 100});
    touch(Phase::Moved, {140, 120});
    // A move still queued when the system takes the touches is dropped with them.
    stage.queueTouch(Phase::Moved, 0, stage.designToWindow({300, 300}));
    // Cancelling calls the handlers at once, since the position is checked before the next step.
    // It reports the last delivered point, (140, 120), and not the queued (300, 300).
    stage.cancelTouches();
    EXPECT_EQ(cancelledAt.x, 140);
    EXPECT_EQ(cancelledAt.y, 120);
    // Gives the queued move a chance to show up in the journal if it had survived the cancel.
    step();
    // The finger is gone: its late release is nobody's, and a second cancel finds nothing.
    touch(Phase::Ended, {140, 120});
    stage.cancelTouches();
    EXPECT_EQ(journal, (Journal{"one:began", "all:began", "one:moved", "all:moved", "one:cancelled",
                                "all:cancelled"}));
}

// Press and release are stepped separately so that each is seen to reach its own handler. The
// handlers write the enum's number, so the test also holds KeyCode::Back to 6.
TEST_F(Input, TheBackKeyActsOnRelease) {
    std::vector<std::string> heard;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) {
        heard.push_back("pressed " + std::to_string(static_cast<int>(k)));
    };
    keys->onKeyReleased = [&](KeyCode k, Event*) {
        heard.push_back("released " + std::to_string(static_cast<int>(k)));
    };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    stage.queueKey(KeyCode::Back, true);
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"pressed 6"}));
    stage.queueKey(KeyCode::Back, false);
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"pressed 6", "released 6"}));
}

TEST_F(Input, AListenerHearsNothingWhileItsNodeIsNotRunning) {
    Node* node = Node::create();
    RefPtr<Node> keep(node);
    // Both listeners are registered once, before the node has a parent. They stay registered
    // through the add and remove below and hear input only while the node is on the running scene.
    listenAll(node, "touch", journal);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { journal.push_back("key"); };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(keys, node);
    auto pressBackAndTap = [&] {
        // Needs no step of its own, because the tap that follows delivers it. That is why "key"
        // comes before the touch entries.
        stage.queueKey(KeyCode::Back, false);
        tap({100, 100});
    };

    pressBackAndTap();  // never added
    EXPECT_TRUE(journal.empty());
    scene->addChild(node);
    node->removeFromParentAndCleanup(false);
    pressBackAndTap();  // off the scene
    EXPECT_TRUE(journal.empty());
    scene->addChild(node);
    pressBackAndTap();
    EXPECT_EQ(journal, (Journal{"key", "touch:began", "touch:ended"}));
}

TEST_F(Input, HandlersMayRemoveTheirOwnNodeAndNodesBehindIt) {
    bool frontDestroyed = false;
    // The flag is set when the node is destroyed, which lets the test see when that happens.
    Probe* front = Probe::create("front", nullptr, &frontDestroyed);
    Node* back = add(scene);
    Node* middle = add(scene);
    scene->addChild(front);
    listenAll(back, "back", journal);
    listenAll(middle, "middle", journal);
    auto* own = EventListenerTouchOneByOne::create();
    own->onTouchBegan = [&](Touch* t, Event*) {
        journal.push_back("front:began");
        // Neither removal may disturb the delivery in progress: middle's listener, which is still
        // waiting its turn, is skipped, and back, which is behind it, is still reached.
        front->removeFromParent();
        middle->removeFromParent();
        // Both stay valid until the frame ends.
        front->convertTouchToNodeSpace(t);
        return false;
    };
    stage.eventDispatcher().addEventListenerWithSceneGraphPriority(own, front);
    // A second listener of the removed node, later in the order, must not run either.
    listenAll(front, "front's other", journal);

    touch(Phase::Began, {100, 100});
    EXPECT_EQ(journal, (Journal{"front:began", "back:began"}));
    EXPECT_TRUE(frontDestroyed);
    // Four listeners were registered. Those of front and middle went with their nodes, which
    // leaves only back's.
    EXPECT_EQ(stage.eventDispatcher().listenerCount(), 1u);
    touch(Phase::Ended, {100, 100});
    EXPECT_EQ(journal.back(), "back:ended");
}

}  // namespace
}  // namespace lumi
