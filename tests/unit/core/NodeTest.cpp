/*
 * Checks the scene graph's nodes on two levels. The first tests build small trees by hand and look
 * at child order, boxes, space conversions, drawing, tags and displayed colour without a running
 * scene. The last ones use a stage fixture, because enter and exit calls, timers, actions and
 * touches depend on a running scene and its frames. In the hand-built trees a RefPtr holds the
 * root while other nodes are raw pointers from create(), so the autorelease pool is drained as the
 * final step, after the last use of those pointers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Layer.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/Touch.hpp"
#include "platform/render/RenderQueue.hpp"
#include "unit/core/StageFixture.hpp"

namespace lumi {
namespace {

using test::Journal;
using test::Probe;

void expectRectNear(const Rect& actual, const Rect& expected) {
    // Wide enough for float rounding in the rotated cases and for expected values written to four
    // decimals, such as 70.7107 for 50 times the square root of 2.
    constexpr float kEps = 1e-3f;
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kEps);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kEps);
    EXPECT_NEAR(actual.size.width, expected.size.width, kEps);
    EXPECT_NEAR(actual.size.height, expected.size.height, kEps);
}

void expectVecNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(Node, ChildrenKeepOrderOfAddingWithinLocalZ) {
    RefPtr<Node> root(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    // Sorted by hand because nothing visits this tree. The sort has to be stable: a and c share z
    // 1 and must keep the order in which they were added, with b (z 0) ahead of both.
    root->sortChildren();
    ASSERT_EQ(root->getChildren().size(), 3u);
    EXPECT_EQ(root->getChildren()[0].get(), b);
    EXPECT_EQ(root->getChildren()[1].get(), a);
    EXPECT_EQ(root->getChildren()[2].get(), c);
    AutoreleasePool::instance().drain();
}

// One row of the bounding box table. The expected rectangle is in the parent's space, as lower
// left corner and size, and ignoreAnchor makes the position name the node's corner while scale and
// rotation still turn on the anchor.
struct BoxCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Rect expected;
};

TEST(Node, BoundingBoxIsTheTransformedContentInTheParentsSpace) {
    // clang-format off
    const BoxCase cases[] = {
        {"plain node sits at its origin", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false,
         {10, 20, 100, 50}},
        {"centred anchor", {200, 300}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false,
         {150, 275, 100, 50}},
        {"scales about the anchor", {200, 300}, {0.5f, 0.5f}, {100, 50}, 2, 3, 0, false,
         {100, 225, 200, 150}},
        {"quarter turn about the centre", {200, 300}, {0.5f, 0.5f}, {100, 50}, 1, 1, 90, false,
         {175, 250, 50, 100}},
        // Clockwise: the right edge swings below the origin (counter-clockwise would put the box
        // at x -50 .. 0 instead).
        {"quarter turn is clockwise", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, false,
         {0, -100, 50, 100}},
        {"eighth turn of a square", {0, 0}, {0.5f, 0.5f}, {100, 100}, 1, 1, 45, false,
         {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
        {"mirrored by a negative scale", {200, 300}, {0.5f, 0.5f}, {100, 50}, -1, 1, 0, false,
         {150, 275, 100, 50}},
        {"layer placed by its corner", {10, 20}, {0.5f, 0.5f}, {768, 1024}, 1, 1, 0, true,
         {10, 20, 768, 1024}},
        {"layer scales about its centre", {0, 0}, {0.5f, 0.5f}, {768, 1024}, 0.5f, 0.5f, 0, true,
         {192, 256, 384, 512}},
        {"layer turns about its centre", {0, 0}, {0.5f, 0.5f}, {768, 1024}, 1, 1, 90, true,
         {-128, 128, 1024, 768}},
    };
    // clang-format on
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node(Node::create());
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        // For the row that scales about the anchor, x is 200 - 0.5 * 100 * 2 = 100 and y is 300 -
        // 0.5 * 50 * 3 = 225. For the layer that turns about its centre (384, 512), the turned box
        // is 1024 by 768, so its corner is (384 - 512, 512 - 384) = (-128, 128).
        expectRectNear(node->getBoundingBox(), c.expected);
    }
    AutoreleasePool::instance().drain();
}

TEST(Node, ScenesAndLayersArePlacedByTheirCornerAndScaleAboutTheirCentre) {
    RefPtr<Scene> scene(Scene::create());
    RefPtr<Layer> layer(Layer::create());
    RefPtr<LayerColor> colour(LayerColor::create(Color4B{1, 2, 3, 4}, 100, 40));
    // The casts give the list one element type; a braced list of Scene* and Layer* would not
    // deduce.
    for (Node* node : {static_cast<Node*>(scene.get()), static_cast<Node*>(layer.get())}) {
        SCOPED_TRACE(node->typeName());
        EXPECT_EQ(node->getContentSize(), (Size{768, 1024}));
        expectRectNear(node->getBoundingBox(), {0, 0, 768, 1024});
        node->setScale(0.5f);
        // Halving about the centre (384, 512) moves the corner to (192, 256), a quarter of the
        // full size in from each side.
        expectRectNear(node->getBoundingBox(), {192, 256, 384, 512});
    }
    colour->setPosition(10, 10);
    expectRectNear(colour->getBoundingBox(), {10, 10, 100, 40});
    // From here the position names the anchor, which is the centre, so the box shifts by half its
    // size: 10 - 50 = -40 and 10 - 20 = -10.
    colour->setAnchorCountsForPosition(true);
    expectRectNear(colour->getBoundingBox(), {-40, -10, 100, 40});
    AutoreleasePool::instance().drain();
}

TEST(Node, ConversionsBetweenWorldAndNodeSpaceAreInverse) {
    RefPtr<Scene> scene(Scene::create());
    scene->setScale(0.5f);
    Node* plain = Node::create();
    plain->setPosition(100, 100);
    scene->addChild(plain);
    // The scene shrinks about its centre (384, 512): (100, 100) lands at (242, 306).
    expectVecNear(plain->convertToWorldSpace({0, 0}), {242, 306});
    expectVecNear(plain->convertToNodeSpace({242, 306}), {0, 0});
    // Five units in the world are ten in the node, because the scene above it is scaled by one
    // half.
    RefPtr<Touch> touch(Touch::create(0, {242 + 5, 306}));
    expectVecNear(plain->convertTouchToNodeSpace(touch.get()), {10, 0});

    // Uneven scale on the parent combined with a turned child gives a sheared matrix. Undoing it
    // takes a true inverse of the whole transform; negating the angles and inverting the scales
    // separately would not bring the points back.
    Node* parent = Node::create();
    parent->setPosition(300, 200);
    parent->setRotation(30);
    parent->setScale(2, 0.75f);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, -5);
    child->setRotation(-75);
    child->setScale(0.5f, 1.5f);
    parent->addChild(child);
    scene->addChild(parent);
    for (Vec2 local : {Vec2{0, 0}, Vec2{40, 20}, Vec2{-13, 7.5f}}) {
        // The third point lies outside the child's 40 by 20 content, as conversions are not
        // clipped to it.
        expectVecNear(child->convertToNodeSpace(child->convertToWorldSpace(local)), local);
    }
    // A child's centre lies on its position in the parent's space.
    expectVecNear(child->convertToWorldSpace({20, 10}), parent->convertToWorldSpace({10, -5}));
    AutoreleasePool::instance().drain();
}

TEST(Node, ReorderingMovesAChildBehindItsPeersOfTheSameZ) {
    RefPtr<Node> root(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    // Sorts before reading, so each expectation sees the settled order whether or not the change
    // itself moved anything.
    auto order = [&] {
        root->sortChildren();
        std::vector<Node*> out;
        for (const auto& child : root->getChildren())
            out.push_back(child.get());
        return out;
    };
    // Asking for the z it already has still counts as a move: a goes after b and c in the list.
    root->reorderChild(a, 0);
    EXPECT_EQ(order(), (std::vector<Node*>{b, c, a}));
    root->reorderChild(c, -1);
    EXPECT_EQ(order(), (std::vector<Node*>{c, b, a}));
    b->setLocalZOrder(0);  // unchanged z: stays where it is
    EXPECT_EQ(order(), (std::vector<Node*>{c, b, a}));
    // Raising b past a, which stays at 0, puts it last; c keeps its place in front with -1.
    b->setLocalZOrder(5);
    EXPECT_EQ(order(), (std::vector<Node*>{c, a, b}));
    EXPECT_EQ(b->getLocalZOrder(), 5);
    AutoreleasePool::instance().drain();
}

TEST(Node, VisitDrawsNegativeZBehindTheParentAndSkipsHiddenSubtrees) {
    Journal journal;
    RefPtr<Probe> root(Probe::create("root", &journal));
    Probe* hidden = Probe::create("hidden", &journal);
    // Left visible itself, so its absence from the journal shows that a hidden node cuts off its
    // whole subtree.
    hidden->addChild(Probe::create("hiddenChild", &journal));
    hidden->setVisible(false);
    root->addChild(Probe::create("front", &journal), 2);
    root->addChild(Probe::create("middle", &journal), 0);
    root->addChild(Probe::create("back", &journal), -1);
    root->addChild(hidden, 0);
    RenderQueue queue;
    // The children were added in the order 2, 0, -1 and never sorted here, so the visit itself has
    // to put them in z order. Those below zero are drawn before the parent, the rest after it.
    root->visit(queue, AffineTransform::identity());
    EXPECT_EQ(journal, (Journal{"back:draw", "root:draw", "middle:draw", "front:draw"}));
    AutoreleasePool::instance().drain();
}

TEST(Node, UnsetGlobalZIsInheritedFromTheNearestAncestorThatSetsOne) {
    struct Case {
        const char* name;
        // Optional, because a z of 0 set on purpose differs from none at all: the last row expects
        // 0 although the parent has 10.
        std::optional<float> grandparent, parent, child;
        float expected;
    };
    const Case cases[] = {
        {"none set", {}, {}, {}, 0},
        {"parent's", {}, 10, {}, 10},
        {"grandparent's through an unset parent", 5, {}, {}, 5},
        {"own wins", 5, 10, -3, -3},
        {"own zero still counts as set", {}, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> grandparent(Node::create());
        Node* parent = Node::create();
        Node* child = Node::create();
        grandparent->addChild(parent);
        parent->addChild(child);
        // Skips the setter for an empty value; passing 0 instead would mark the node as set and
        // stop the search for an ancestor's z.
        if (c.grandparent) grandparent->setGlobalZOrder(*c.grandparent);
        if (c.parent) parent->setGlobalZOrder(*c.parent);
        if (c.child) child->setGlobalZOrder(*c.child);
        EXPECT_EQ(child->getEffectiveGlobalZOrder(), c.expected);
        // Reports the node's own setting alone, so it stays false when the effective value is
        // inherited.
        EXPECT_EQ(child->hasGlobalZOrder(), c.child.has_value());
    }
    AutoreleasePool::instance().drain();
}

TEST(Node, ChildrenAreFoundByTagAndName) {
    RefPtr<Node> root(Node::create());
    Node* tagged = Node::create();
    Node* named = Node::create();
    Node* sameTag = Node::create();
    root->addChild(tagged, 0, 7);
    root->addChild(named, 0, std::string("penal"));
    // A second node with tag 7: lookup returns the one added first, and removal takes that one and
    // leaves the other to be found next.
    sameTag->setTag(7);
    root->addChild(sameTag);
    EXPECT_EQ(root->getChildByTag(7), tagged);
    EXPECT_EQ(root->getChildByName("penal"), named);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(root->getChildByName("missing"), nullptr);
    root->removeChildByTag(7);
    // Reading the removed node is fine here because the pool is not drained until the end of the
    // test.
    EXPECT_EQ(tagged->getParent(), nullptr);
    EXPECT_EQ(root->getChildByTag(7), sameTag);
    root->removeChildByTag(99);  // a miss changes nothing
    EXPECT_EQ(root->getChildrenCount(), 2u);
    AutoreleasePool::instance().drain();
}

TEST(Node, DisplayedColourAndOpacityCascadeOnlyWhereEnabled) {
    RefPtr<Node> parent(Node::create());
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    // The flag sits on the node that hands its colour down, and it decides what its children
    // receive. Colour and opacity have separate flags.
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor({128, 255, 0});
    parent->setOpacity(128);
    child->setColor({255, 128, 255});

    // Each channel is multiplied and divided by 255: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128
    // and 255 * 0 / 255 = 0. The child's own colour is left as it was set.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getColor(), (Color3B{255, 128, 255}));
    EXPECT_EQ(child->getOpacity(), 255);
    // The child does not cascade, so its own child keeps its colours.
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::white());
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    // Switching a flag on takes effect at once: the grandchild gets the child's displayed 128, not
    // the child's own 255.
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    // Switching it off has to travel down too. The child returns to its own 255, and the
    // grandchild follows through the child's flag, which is still on.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 128, 255}));
    AutoreleasePool::instance().drain();
}

TEST(Node, ColourHookRunsOnEveryDisplayedChangeIncludingCascadedOnes) {
    RefPtr<Node> parent(Node::create());
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    Node* middle = Node::create();
    middle->setCascadeColorEnabled(true);
    middle->setCascadeOpacityEnabled(true);
    Probe* leaf = Probe::create("leaf");
    parent->addChild(middle);

    // The steps run in order on one tree, and each starts from the state the previous one left.
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // clang-format off
    const Step steps[] = {
        {"added under a tinted parent", [&] {
             // Tints the parent while the leaf is still outside the tree, so joining is what has
             // to trigger the leaf's hook.
             parent->setColor({200, 100, 50});
             middle->addChild(leaf);
         }},
        {"grandparent tint", [&] { parent->setColor({10, 20, 30}); }},
        {"grandparent opacity", [&] { parent->setOpacity(100); }},
        {"own colour", [&] { leaf->setColor({255, 0, 0}); }},
        {"own opacity", [&] { leaf->setOpacity(50); }},
        {"cascade switched off above", [&] { middle->setCascadeColorEnabled(false); }},
        {"opacity cascade switched off above", [&] { parent->setCascadeOpacityEnabled(false); }},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        int before = leaf->updateColorCalls;
        s.change();
        // Asks for at least one more call rather than exactly one, so a change may update the leaf
        // several times.
        EXPECT_GT(leaf->updateColorCalls, before);
        // The hook has to run after the displayed values are stored; if it ran earlier it would
        // record stale ones.
        EXPECT_EQ(leaf->colorSeenByHook, leaf->getDisplayedColor());
        EXPECT_EQ(leaf->opacitySeenByHook, leaf->getDisplayedOpacity());
    }
    // With the tint cut off the leaf shows its own red again; under the (10, 20, 30) tint it was
    // down to (10, 0, 0). Its opacity returns to 50 because the parent's 100 no longer reaches the
    // middle node.
    EXPECT_EQ(leaf->getDisplayedColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(leaf->getDisplayedOpacity(), 50);
    AutoreleasePool::instance().drain();
}

using NodeOnStage = test::StageTest;

TEST_F(NodeOnStage, RunningFollowsTheTreeIntoAndOutOfTheScene) {
    Scene* scene = runScene();
    Probe* parent = Probe::create("parent", &journal);
    Probe* child = Probe::create("child", &journal);
    parent->addChild(child);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());

    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // Entering takes two passes: the whole subtree gets enter, parents first, and after that the
    // whole subtree gets entered.
    EXPECT_EQ(journal, (Journal{"parent:enter", "child:enter", "parent:entered", "child:entered"}));

    journal.clear();
    // Taken out without cleanup, as the same subtree goes back into the scene below.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(journal, (Journal{"parent:exit", "child:exit"}));

    journal.clear();
    Probe* late = Probe::create("late", &journal);
    parent->addChild(late);  // joins a tree that is off the scene
    EXPECT_FALSE(late->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(journal, (Journal{"parent:enter", "child:enter", "late:enter", "parent:entered",
                                "child:entered", "late:entered"}));

    journal.clear();
    // The journal is read after one more frame, by which time the old scene's nodes must have had
    // their exit calls.
    stage.replaceScene(Scene::create());
    step();
    EXPECT_EQ(journal, (Journal{"parent:exit", "child:exit", "late:exit"}));
}

TEST_F(NodeOnStage, ExitCodeThatEditsTheChildListDetachesTheRightChild) {
    Scene* scene = runScene();
    RefPtr<Node> parent(Node::create());
    scene->addChild(parent.get());
    Probe* before = Probe::create("before");
    Probe* leaving = Probe::create("leaving");
    Probe* after = Probe::create("after");
    parent->addChild(before);
    parent->addChild(leaving);
    parent->addChild(after);
    // Removes an earlier sibling in the middle of leaving's own removal. Leaving then slides from
    // index 1 to 0, so an index taken before the exit code ran would now point at after and detach
    // the wrong node.
    leaving->onExitHook = [&] { before->removeFromParent(); };

    parent->removeChild(leaving);
    EXPECT_EQ(leaving->getParent(), nullptr);
    EXPECT_EQ(before->getParent(), nullptr);
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0].get(), after);
    EXPECT_EQ(after->getParent(), parent.get());

    // Leaving again from its own exit code must not take a sibling with it.
    Probe* self = Probe::create("self");
    parent->addChild(self);
    // The inner call completes the removal, so the outer one must cope with a child that is
    // already gone from the list.
    self->onExitHook = [self] { self->removeFromParent(); };
    self->removeFromParent();
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0].get(), after);
    step();
}

// The parameter is the cleanup flag passed to the removal, so the same steps run once with it and
// once without.
class CleanupOnRemoval : public test::StageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CleanupOnRemoval, DecidesWhetherTimersActionsAndListenersSurvive) {
    const bool cleanup = GetParam();
    Scene* scene = runScene();
    Node* node = Node::create();
    // Covers the point tapped below, which a node of zero size would not.
    node->setContentSize({768, 1024});
    scene->addChild(node);
    int fired = 0, actionSteps = 0;
    test::Journal heard;
    node->scheduleOnce([&](float) { ++fired; }, 0.1f, "later");
    node->runAction(test::CountingAction::create(&actionSteps));
    test::listenAll(node, "node", heard);
    // Counted after the node's own listener is registered, so that cleanup shows as exactly one
    // fewer.
    size_t listeners = stage.eventDispatcher().listenerCount();

    // Holds the node while it has no parent, between the removal and the second addChild.
    RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(cleanup);
    scene->addChild(node);
    // Has to run past the 0.1 s delay of the timer, or the case without cleanup would find it not
    // yet fired.
    step(10);
    tap({100, 100});

    EXPECT_EQ(fired, cleanup ? 0 : 1);
    EXPECT_EQ(actionSteps, cleanup ? 0 : 12);
    EXPECT_EQ(node->getNumberOfRunningActions(), cleanup ? 0u : 1u);
    // One tap leaves two entries when the listener survives, and none when cleanup has dropped it,
    // even though the node is back in the scene.
    EXPECT_EQ(heard.size(), cleanup ? 0u : 2u);
    EXPECT_EQ(stage.eventDispatcher().listenerCount(), cleanup ? listeners - 1 : listeners);
}

// Names the two runs by their flag, so a failure reads WithCleanup or Without instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Node, CleanupOnRemoval, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithCleanup" : "Without"; });

}  // namespace
}  // namespace lumi
