/*
 * Drives a menu with simulated touches and checks which item fires, which image it shows and
 * whether the touch still reaches the scene. Each test starts from the same tree: the scene holds
 * holder_, which holds menu_, which holds item_, whose callback counts into fired_ and keeps the
 * sender. A touch claimed by the menu leaves the inherited scene counters at 0, while a refused
 * one raises them. Tests that loop over cases keep using one tree, so they put its state back
 * between rounds.
 */
#include <functional>
#include <vector>

#include "platform/core/Layer.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/ui/Menu.hpp"
#include "unit/ui/UiTestSupport.hpp"

namespace lumi {
namespace {

using test::Phase;

// With the menu unscaled at the origin, the item covers x 150..250 and y 275..325.
constexpr Vec2 kItemAt{200, 300};  // item centre; the item is 100 x 50
constexpr Vec2 kAway{500, 800};

class MenuTest : public test::UiTest {
  protected:
    MenuTest()
        : UiTest({{"btn.png", 100, 50},
                  {"btn_on.png", 100, 50},
                  {"btn_off.png", 100, 50},
                  {"big.png", 300, 200}}) {}

    void SetUp() override {
        UiTest::SetUp();
        holder_ = Layer::create();
        scene_->addChild(holder_);
        item_ = MenuItemImage::create("btn.png", "btn_on.png", [this](Node* sender) {
            ++fired_;
            sender_ = sender;
        });
        item_->setPosition(kItemAt);
        menu_ = Menu::createWithItems({item_});
        // With the menu at the origin, item positions serve directly as touch points.
        menu_->setPosition(0, 0);
        holder_->addChild(menu_);
    }

    // Asks for both conditions, so it is also false when the two images show at once or when
    // neither does; tests that need the normal image check it separately.
    bool showsSelected() const {
        return item_->getSelectedImage()->isVisible() && !item_->getNormalImage()->isVisible();
    }

    Layer* holder_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItemImage* item_ = nullptr;
    int fired_ = 0;
    Node* sender_ = nullptr;
};

TEST_F(MenuTest, PressedItemShowsSelectedImageWhileTheFingerIsOnIt) {
    touch(Phase::Began, kItemAt);
    EXPECT_TRUE(showsSelected());
    EXPECT_EQ(fired_, 0) << "activation waits for the release";

    touch(Phase::Moved, kAway);
    EXPECT_FALSE(showsSelected());
    EXPECT_TRUE(item_->getNormalImage()->isVisible());

    // Coming back over the item presses it again without a new Began, because the touch still
    // belongs to it.
    touch(Phase::Moved, kItemAt + Vec2{30, 10});
    EXPECT_TRUE(showsSelected());

    touch(Phase::Ended, kItemAt + Vec2{30, 10});
    EXPECT_EQ(fired_, 1);
    EXPECT_EQ(sender_, item_);
    EXPECT_FALSE(showsSelected());
    // A few more frames would reveal a second, delayed activation.
    step(3);
    EXPECT_EQ(fired_, 1);
    EXPECT_EQ(sceneBegan_ + sceneMoved_ + sceneEnded_, 0) << "a claimed touch is swallowed";
}

TEST_F(MenuTest, ActivatesOnlyOnReleaseInsideThePressedItem) {
    struct Step {
        Phase phase;
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool disableBeforeRelease;
        int fired;
    };
    // The item is chosen at Began and confirmed by the position of the release. In "off and back
    // on" the finger jumps from kAway to the item with no Moved between, so the release point
    // itself has to be tested. In "started outside" sliding onto the item does not press it.
    const Case cases[] = {
        {"tap", {{Phase::Began, kItemAt}, {Phase::Ended, kItemAt}}, false, 1},
        {"release outside",
         {{Phase::Began, kItemAt}, {Phase::Moved, kAway}, {Phase::Ended, kAway}},
         false,
         0},
        {"off and back on",
         {{Phase::Began, kItemAt}, {Phase::Moved, kAway}, {Phase::Ended, kItemAt}},
         false,
         1},
        {"started outside",
         {{Phase::Began, kAway}, {Phase::Moved, kItemAt}, {Phase::Ended, kItemAt}},
         false,
         0},
        {"cancelled", {{Phase::Began, kItemAt}, {Phase::Cancelled, kItemAt}}, false, 0},
        {"switched off while pressed", {{Phase::Began, kItemAt}, {Phase::Ended, kItemAt}}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired_ = 0;
        item_->setEnabled(true);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // The last step is the release, so the item is switched off while it is still pressed.
            if (i + 1 == c.steps.size() && c.disableBeforeRelease) item_->setEnabled(false);
            touch(c.steps[i].phase, c.steps[i].at);
        }
        EXPECT_EQ(fired_, c.fired);
        // However the touch ends, the item must not stay in its pressed state.
        EXPECT_FALSE(item_->isSelected());
    }
}

TEST_F(MenuTest, RefusedTouchesReachTheSceneUnswallowed) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool claimed;
    };
    // The first row is the control: it shows that the tap does hit, so the refusals in the other
    // rows come from the one flag each of them changes.
    const Case cases[] = {
        {"visible and enabled", [] {}, true},
        {"item hidden", [this] { item_->setVisible(false); }, false},
        {"menu hidden", [this] { menu_->setVisible(false); }, false},
        {"ancestor of the menu hidden", [this] { holder_->setVisible(false); }, false},
        {"item switched off", [this] { item_->setEnabled(false); }, false},
        {"menu switched off", [this] { menu_->setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired_ = sceneBegan_ = sceneEnded_ = 0;
        c.setup();
        tap(kItemAt);
        EXPECT_EQ(fired_, c.claimed ? 1 : 0);
        EXPECT_EQ(sceneBegan_, c.claimed ? 0 : 1);
        EXPECT_EQ(sceneEnded_, c.claimed ? 0 : 1);
        // Undo whatever setup() did; otherwise a hidden menu would make the following rows pass
        // for the wrong reason.
        item_->setVisible(true);
        item_->setEnabled(true);
        menu_->setVisible(true);
        menu_->setEnabled(true);
        holder_->setVisible(true);
    }
}

TEST_F(MenuTest, FrontMostOverlappingItemTakesTheTouch) {
    int backFired = 0;
    auto* back = MenuItemImage::create("btn.png", "btn_on.png", [&](Node*) { ++backFired; });
    back->setPosition(kItemAt);
    // The lower order puts this item behind item_ although it is added later.
    menu_->addChild(back, -1);

    tap(kItemAt);
    EXPECT_EQ(fired_, 1);
    EXPECT_EQ(backFired, 0);

    // A hidden item must not block the one behind it.
    item_->setVisible(false);
    tap(kItemAt);
    EXPECT_EQ(fired_, 1);
    EXPECT_EQ(backFired, 1);
}

TEST_F(MenuTest, HitTestFollowsTheMenuTransform) {
    menu_->setScale(0.5f);
    menu_->setRotation(90);
    // (50, 25) is the middle of the 100 x 50 item, so shownAt is where its centre appears on
    // screen.
    Vec2 shownAt = item_->convertToWorldSpace({50, 25});
    // If the item had stayed near its old place, the first tap below would prove nothing, so the
    // test stops here.
    ASSERT_GT(shownAt.distance(kItemAt), 100) << "the transform must move the item away";

    tap(kItemAt);
    EXPECT_EQ(fired_, 0);
    tap(shownAt);
    EXPECT_EQ(fired_, 1);
    // Rotated by 90 degrees and halved, the item is 25 wide and 50 high on screen.
    tap(shownAt + Vec2{0, 20});
    EXPECT_EQ(fired_, 2);
    // 20 points sideways is beyond the half width of 12.5. A hit box that was halved but not
    // rotated would be 50 wide and would wrongly accept it.
    tap(shownAt + Vec2{20, 0});
    EXPECT_EQ(fired_, 2);
}

TEST_F(MenuTest, ImagesFollowTheItemsStateOpacityAndFile) {
    item_->setOpacity(150);
    EXPECT_EQ(item_->getNormalImage()->getDisplayedOpacity(), 150);
    EXPECT_EQ(item_->getSelectedImage()->getDisplayedOpacity(), 150);

    item_->setEnabled(false);
    EXPECT_TRUE(item_->getNormalImage()->isVisible()) << "no disabled image: the normal one stays";
    // Set while the item is already off, the image must show at once, and it must take on the
    // opacity of 150 given before it existed.
    item_->setDisabledImage("btn_off.png");
    EXPECT_TRUE(item_->getDisabledImage()->isVisible());
    EXPECT_FALSE(item_->getNormalImage()->isVisible());
    EXPECT_EQ(item_->getDisabledImage()->getDisplayedOpacity(), 150);
    item_->setEnabled(true);
    EXPECT_FALSE(item_->getDisabledImage()->isVisible());

    // The swapped normal image sets the item's size, and so where it can be pressed.
    Vec2 insideBigOnly = kItemAt + Vec2{120, 0};
    // 120 points right of the centre is outside the half width of 50, but inside the 150 of the
    // larger image set below.
    tap(insideBigOnly);
    EXPECT_EQ(fired_, 0);
    item_->setNormalImage("big.png");
    EXPECT_EQ(item_->getNormalImage()->getFileName(), "big.png");
    EXPECT_EQ(item_->getContentSize(), (Size{300, 200}));
    tap(insideBigOnly);
    EXPECT_EQ(fired_, 1);
}

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenuAndTheMenuWorksWhenAddedAgain) {
    // The callback takes the menu out of its parent; this extra reference keeps menu_ valid until
    // it is added again.
    RefPtr<Menu> keep(menu_);
    // Replaces the callback from SetUp, so it has to count into fired_ itself.
    item_->setCallback([this](Node*) {
        ++fired_;
        menu_->removeFromParent();
    });
    tap(kItemAt);
    EXPECT_EQ(fired_, 1);
    EXPECT_EQ(menu_->getParent(), nullptr);
    tap(kItemAt);
    EXPECT_EQ(fired_, 1);

    // Adding the menu back must make it receive touches again, with the same callback.
    holder_->addChild(menu_);
    tap(kItemAt);
    EXPECT_EQ(fired_, 2);
}

}  // namespace
}  // namespace lumi
