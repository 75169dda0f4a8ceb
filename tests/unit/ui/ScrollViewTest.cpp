/*
 * Checks a scroll view that holds a list taller than itself: how a drag moves the list, where it
 * stops, which touches count and how animated offsets run and end. The offset is the list's
 * position inside the view, from kTop with the top showing up to 0 with the bottom showing.
 * Touches are sent at screen points and time passes through step(), so an animation moves only
 * when a test steps it. Unlike a menu, the view leaves its touches visible to the scene, which the
 * scene counters confirm.
 */
#include "platform/core/Sprite.hpp"
#include "platform/ui/ScrollView.hpp"
#include "unit/ui/UiTestSupport.hpp"

namespace lumi {
namespace {

using test::Phase;

// A list of 1500 points in a view of 140 x 620 whose lower-left corner is at (100, 200).
constexpr Vec2 kViewAt{100, 200};
constexpr Size kView{140, 620};
constexpr float kListHeight = 1500;
// 620 - 1500 = -880, the lowest offset; dragging upwards raises it towards 0.
constexpr float kTop = kView.height - kListHeight;  // offset that shows the top of the list

class ScrollViewTest : public test::UiTest {
  protected:
    ScrollViewTest() : UiTest({{"entry.png", 120, 100}}) {}

    void SetUp() override {
        UiTest::SetUp();
        view_ = ScrollView::create(kView);
        view_->setPosition(kViewAt);
        // The size comes before the offset because the range of offsets follows from it.
        view_->setContentSize({kView.width, kListHeight});
        view_->setContentOffset({0, kTop});
        scene_->addChild(view_);
    }

    // A finger drag by `by`, in `steps` moves, released where it ends.
    void drag(Vec2 from, Vec2 by, int steps = 4) {
        touch(Phase::Began, from);
        // With 4 steps and 50 points the moves go to 12.5, 25, 37.5 and 50. The last move is
        // already at the release point, so the release adds no distance.
        for (int i = 1; i <= steps; ++i)
            touch(Phase::Moved, from + by * (float(i) / steps));
        touch(Phase::Ended, from + by);
    }

    ScrollView* view_ = nullptr;
};

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainerAndSizesStaySeparate) {
    Sprite* entry = Sprite::create("entry.png");
    view_->addChild(entry, 0, 7);
    EXPECT_EQ(entry->getParent(), view_->getContainer());
    // Setting the content size on the view resizes the container, while reading it from the view
    // gives the visible size.
    EXPECT_EQ(view_->getContentSize(), kView);
    EXPECT_EQ(view_->getContainer()->getContentSize(), (Size{kView.width, kListHeight}));
}

TEST_F(ScrollViewTest, DragMovesTheListWithinItsBoundsAndTheSceneStillSeesTheTouch) {
    Vec2 finger{170, 400};
    touch(Phase::Began, finger);
    touch(Phase::Moved, finger + Vec2{25, 100});
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, kTop + 100})) << "vertical only";
    EXPECT_TRUE(view_->isDragging());

    // Far past the bottom of the list, then far past its top, without lifting the finger.
    touch(Phase::Moved, finger + Vec2{0, 1500});
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, 0}));
    touch(Phase::Moved, finger + Vec2{0, -900});
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, kTop}));
    // The distance past the edge is not saved up: from -900 to -600 the list moves 300 at once.
    // Measured from where the finger first went down, it would still be stuck at kTop.
    touch(Phase::Moved, finger + Vec2{0, -600});
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, kTop + 300}));
    touch(Phase::Ended, finger + Vec2{0, -600});
    EXPECT_FALSE(view_->isDragging());

    EXPECT_EQ(sceneBegan_, 1);
    EXPECT_EQ(sceneMoved_, 4);
    EXPECT_EQ(sceneEnded_, 1);
}

TEST_F(ScrollViewTest, ShortListRestsAtTheTopOfTheView) {
    // The list is shorter than the view, so both limits become 620 - 200 = 420. That pins it to
    // the top edge and leaves a drag no room.
    view_->setContentSize({kView.width, 200});
    EXPECT_EQ(view_->minContainerOffset(), (Vec2{0, 420}));
    EXPECT_EQ(view_->maxContainerOffset(), (Vec2{0, 420}));
    drag({170, 400}, {0, -50});
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, 420}));
}

TEST_F(ScrollViewTest, OnlyTouchesStartingInsideTheViewOnScreenDrag) {
    // Scaled by 0.5 about its centre (170, 510), the view covers x 135..205, y 355..665 on screen.
    struct Case {
        const char* name;
        float scale;
        bool visible;
        Vec2 start;
        float offsetY;  // after a drag by 50 points upwards
    };
    // In the scaled row a drag of 50 screen points moves the list by 50 / 0.5 = 100 of its own
    // points. The row before it starts at x 120, inside the full-size view but left of the scaled
    // one, which begins at 135.
    const Case cases[] = {
        {"inside", 1, true, {120, 250}, kTop + 50},
        {"outside", 1, true, {90, 250}, kTop},
        {"inside the unscaled view only", 0.5f, true, {120, 250}, kTop},
        {"inside the scaled view", 0.5f, true, {170, 400}, kTop + 100},
        {"hidden", 1, false, {120, 250}, kTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->setScale(c.scale);
        view_->setVisible(c.visible);
        // Each row starts from the top again, since a drag in the row before may have moved the
        // list.
        view_->setContentOffset({0, kTop});
        sceneBegan_ = 0;
        drag(c.start, {0, 50});
        EXPECT_FLOAT_EQ(view_->getContentOffset().y, c.offsetY);
        EXPECT_EQ(sceneBegan_, 1);
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetEndsExactlyAtTheTarget) {
    view_->setContentOffsetInDuration({0, 0}, 2.0f);
    // Sixty steps are half of the two seconds, so the offset should be near -440.
    step(60);
    EXPECT_NEAR(view_->getContentOffset().y, kTop / 2, 1.0f);
    EXPECT_TRUE(view_->isOffsetAnimating());
    step(60);
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, 0}));
    EXPECT_FALSE(view_->isOffsetAnimating());
    // Further steps must not carry the list past its target.
    step(30);
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, 0}));

    // The short slide of an animated setContentOffset.
    view_->setContentOffset({0, -100}, true);
    // The animated call moves nothing by itself; the first step does.
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, 0}));
    step(9);
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, -100}));
}

TEST_F(ScrollViewTest, AnimationWaitsWhileTheViewIsOffStage) {
    // Removing the view from the scene drops the parent's hold on it; this reference keeps it
    // alive.
    RefPtr<ScrollView> keep(view_);
    view_->removeFromParent();
    view_->setContentOffsetInDuration({0, 0}, 0.5f);
    // Twice the duration passes while the view is detached, and none of it counts. After it is
    // added again, 30 steps still cover the full half second.
    step(60);
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, kTop}));
    scene_->addChild(view_);
    step(30);
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, 0}));
}

TEST_F(ScrollViewTest, DragOrImmediateOffsetStopsTheAnimation) {
    view_->setContentOffsetInDuration({0, 0}, 2.0f);
    step(10);
    drag({170, 400}, {0, -10}, 1);
    float dragged = view_->getContentOffset().y;
    // More steps than the animation had left, so one that carried on after the drag would show.
    step(200);
    EXPECT_EQ(view_->getContentOffset().y, dragged);

    view_->setContentOffsetInDuration({0, 0}, 2.0f);
    step(10);
    view_->setContentOffset({0, -500});
    step(200);
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, -500}));
}

}  // namespace
}  // namespace lumi
