/*
 * Runs one hint sprite by a single endless action at a time. Each show call stops the old action
 * first, since two loops would pull the hand to different places. Hiding stops it too, because the
 * Show step of the next round would bring the hand back.
 */
#include "app/PointingHand.hpp"

#include "app/Layout.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Sprite.hpp"

namespace pointing {

using namespace lumi;

namespace {
// The fingertip in "hand_indigation.png": 30 % across, 8 % down from the top.
constexpr Vec2 kTip{0.3f, 0.92f};
}  // namespace

Sprite* createHand() {
    Sprite* hand = Sprite::create("hand_indigation.png");
    hand->setAnchorPoint(kTip);
    hand->setScale(layout::rx(), layout::ry());
    hand->setVisible(false);
    hand->setGlobalZOrder(500);
    hand->setName("hint");
    return hand;
}

void showDrag(Sprite* hand, Vec2 from, Vec2 to) {
    hand->stopAllActions();
    hand->setPosition(from);
    // The move of length 0 returns the hand to `from` at the start of each round; otherwise the
    // second glide would begin at `to`. One round takes 0.4 + 1.2 + 0.6 = 2.2 s.
    hand->runAction(RepeatForever::create(
        Sequence::create({Show::create(), MoveTo::create(0, from), DelayTime::create(0.4f),
                          MoveTo::create(1.2f, to), DelayTime::create(0.6f)})));
}

void showTap(Sprite* hand, Vec2 at) {
    hand->stopAllActions();
    hand->setPosition(at);
    // The lift follows the design ratios: at 2 and 2 it is 20 across and 36 up.
    const Vec2 lifted = at + layout::point(10, 18);
    hand->runAction(RepeatForever::create(
        Sequence::create({Show::create(), MoveTo::create(0.3f, lifted), MoveTo::create(0.3f, at),
                          DelayTime::create(0.3f)})));
}

void hide(Sprite* hand) {
    hand->stopAllActions();
    hand->setVisible(false);
}

}  // namespace pointing
