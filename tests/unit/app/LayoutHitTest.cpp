#include <gtest/gtest.h>

#include <vector>

#include "app/Layout.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/RefCounted.hpp"
#include "platform/input/Touch.hpp"

namespace lumi {
namespace {

// A node of 100 x 50 at (200, 300), anchored at its centre and scaled by `scale` into its parent.
RefPtr<Node> box(float scale = 1, Vec2 position = {200, 300}) {
    RefPtr<Node> node(Node::create());
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(position.x, position.y);
    node->setScale(scale);
    return node;
}

// The nodes and touches made here are handed to the autorelease pool, which no frame drains.
class LayoutHitTest : public testing::Test {
  protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

TEST_F(LayoutHitTest, APointHitsTheBoxAsItIsPlacedAndScaledInItsParent) {
    struct Case {
        float scale;
        Vec2 point;
        bool hit;
    } cases[] = {
        {.scale = 1, .point = {200, 300}, .hit = true},
        {.scale = 1, .point = {150, 275}, .hit = true},  // the lower-left corner belongs to it
        {.scale = 1, .point = {250, 325}, .hit = true},
        {.scale = 1, .point = {251, 300}, .hit = false},
        {.scale = 1, .point = {200, 326}, .hit = false},
        {.scale = 2, .point = {290, 340}, .hit = true},  // twice the size about the anchor
        {.scale = 0.5f, .point = {240, 300}, .hit = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.scale << " at " << c.point.x << "," << c.point.y);
        RefPtr<Node> node = box(c.scale);
        EXPECT_EQ(layout::hits(node.get(), c.point), c.hit);
        // A touch at the same point, with no parent, lies on the node's own rectangle alike.
        RefPtr<Touch> touch(Touch::create(0, c.point));
        EXPECT_EQ(layout::touchHits(node.get(), touch.get()), c.hit);
    }
}

TEST_F(LayoutHitTest, TwoBoxesOverlapWhileTheyShareSomeArea) {
    struct Case {
        Vec2 other;
        bool overlap;
    } cases[] = {
        {.other = {200, 300}, .overlap = true},
        {.other = {290, 340}, .overlap = true},
        {.other = {301, 300}, .overlap = false},  // side by side with a gap
        {.other = {200, 351}, .overlap = false},
    };
    RefPtr<Node> a = box();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.x << "," << c.other.y);
        RefPtr<Node> b = box(1, c.other);
        EXPECT_EQ(layout::overlaps(a.get(), b.get()), c.overlap);
        EXPECT_EQ(layout::overlaps(b.get(), a.get()), c.overlap);
    }
}

TEST_F(LayoutHitTest, AFingerThatTravelsTheSlopOrMoreDragsAndTheLastTouchCounts) {
    struct Case {
        Vec2 up;
        bool tap;
    } cases[] = {
        {.up = {100, 100}, .tap = true},
        {.up = {106, 108}, .tap = false},  // 10 points exactly: a drag
        {.up = {105.9f, 108}, .tap = true},
        {.up = {110, 100}, .tap = false},
        {.up = {100, 90}, .tap = false},
        {.up = {94, 92}, .tap = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up.x << "," << c.up.y);
        EXPECT_EQ(layout::isTap({100, 100}, c.up), c.tap);
    }

    RefPtr<Node> layer = box();
    RefPtr<Touch> first(Touch::create(0, {0, 0}));
    RefPtr<Touch> last(Touch::create(1, {160, 280}));
    std::vector<Touch*> touches{first.get(), last.get()};
    Vec2 local = layout::lastTouchIn(layer.get(), touches);
    EXPECT_FLOAT_EQ(local.x, 10);
    EXPECT_FLOAT_EQ(local.y, 5);
}

}  // namespace
}  // namespace lumi
