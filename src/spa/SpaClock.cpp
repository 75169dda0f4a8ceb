/*
 * Shows a clock while placed pads take effect, and ends their treatment when it closes.
 * clock_Visibal counts the clock in and starts the hands; the short hand's sequence ends by
 * calling close_Clock, which counts it out. The pad counters then tell which treatment was
 * waiting, its icon is dimmed and Scale_Chnge is asked to move on. clocks_running_ holds back both
 * the next group and the hints meanwhile.
 */
#include "app/Globals.hpp"
#include "app/Layout.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"
#include "spa/Hair_Spa.hpp"

using namespace lumi;

namespace {

constexpr const char* kTag = "spa";
constexpr Vec2 kClockParked{10000, 10000};
constexpr Vec2 kDialCentre{112, 117};
constexpr int kShown = 1;

// The anchor is the point the hand turns about, and it is pinned to the dial centre. An anchor of
// {0.5, 0} turns about the foot of the picture; the second hand's 0.3 leaves a short tail behind
// the centre.
Sprite* addHand(Node* clock, const char* image, Vec2 anchor) {
    Sprite* hand = Sprite::create(image);
    hand->setAnchorPoint(anchor);
    hand->setPosition(kDialCentre);
    clock->addChild(hand);
    return hand;
}

// Half turns of rotate-to: from 0 (or 360) to 180 and on to 360, `spin.turns` times.
FiniteTimeAction* spinning(ClockHandSpin spin) {
    // Both spins last kClockSpin: the long hand takes 2 x 2 x 1.0 = 4 s, the second hand 20 x 2 x
    // 0.1 = 4 s. Change turns and half-turn time together.
    return Repeat::create(Sequence::create(RotateTo::create(spin.halfTurnSeconds, 180),
                                           RotateTo::create(spin.halfTurnSeconds, 360)),
                          spin.turns);
}

}  // namespace

void Hair_Spa::buildClock() {
    clock_overlay_ = LayerColor::create(Color4B{0, 0, 0, 150}, 768, 1136);
    clock_overlay_->setAnchorCountsForPosition(true);
    clock_overlay_->setTag(0);
    // Scale 0 lets clock_Visibal grow the overlay from nothing; close_Clock restores it for the
    // next showing.
    clock_overlay_->setScale(0);
    clock_overlay_->setPosition(kClockParked);
    clock_overlay_->setName("clock");
    addChild(clock_overlay_, 100);

    Sprite* face = Sprite::create("Clock.png");
    face->setScale(layout::rx(), layout::ry());
    const Size size = clock_overlay_->getContentSize();
    face->setPosition(Vec2{size.width / 2, size.height / 2});
    clock_overlay_->addChild(face);

    clock_small_ = addHand(face, "Clock_Small.png", {0.5f, 0});
    clock_big_ = addHand(face, "Clock_Big.png", {0.5f, 0});
    clock_second_ = addHand(face, "Clock_Second.png", {0.5f, 0.3f});
    // Added after the hands so that it covers the point where they meet.
    Sprite* cap = Sprite::create("Clock_Round.png");
    cap->setPosition(kDialCentre);
    face->addChild(cap);
}

void Hair_Spa::clock_Visibal() {
    log(kTag, "clock shown");
    // Counted before anything moves, because the icon may be finished while the clock is still
    // open.
    ++clocks_running_;
    hideHint();
    clock_overlay_->setTag(kShown);
    clock_overlay_->setPosition(Vec2{screenSize.width / 2, screenSize.height / 2});
    clock_overlay_->runAction(ScaleTo::create(kClockGrow, layout::rx(), layout::ry()));

    // This sequence times the whole clock: 0.5 + 4 + 2 = 6.5 s until close_Clock. The turn is
    // relative, so each showing carries the short hand 60 degrees further.
    clock_small_->runAction(Sequence::create(
        {DelayTime::create(kClockStart), RotateBy::create(kClockSpin, kShortHandTurn),
         DelayTime::create(kClockRest), CallFunc::create([this] { close_Clock(); })}));
    clock_big_->runAction(Sequence::create(DelayTime::create(kClockStart), spinning(kLongHand)));
    clock_second_->runAction(
        Sequence::create(DelayTime::create(kClockStart), spinning(kSecondHand)));
}

void Hair_Spa::close_Clock() {
    // Must come first: Scale_Chnge below returns while a clock is still counted.
    --clocks_running_;
    hintLater(1.0f);
    clock_overlay_->setTag(0);
    clock_overlay_->setScale(0);
    clock_overlay_->setPosition(kClockParked);

    // Besides returning a piece to its rest, the opacity of 150 stops pickUp from taking it again.
    auto putBack = [this](int t) {
        tools_[t]->runAction(MoveTo::create(0.2f, rests_[t]));
        tools_[t]->setOpacity(150);
    };
    // The counter is cleared so that a later clock does not enter this branch again. Step 5 has
    // only icon 14, so dimming it completes the group.
    if (eye_pads_placed_ == 2) {
        log(kTag, "clock closed: eye pads");
        eye_pads_placed_ = 0;
        putBack(14);
        putBack(23);
        icons_[14]->setOpacity(150);
        Scale_Chnge();
    } else if (dark_circle_pads_placed_ == 2) {
        log(kTag, "clock closed: dark-circle pads");
        dark_circle_pads_placed_ = 0;
        for (Sprite* dirt : eye_dirt_)
            dirt->setPosition(layout::parkedPoint());
        putBack(18);
        putBack(24);
        icons_[18]->setOpacity(150);
        scheduleOnce([this](float dt) { touch_Ture(dt); }, 0.5f, "touch_Ture");
        Scale_Chnge();
    } else {
        // Reached when neither pair is complete, so a single dark-circle pad on the face still
        // leads here. Tool 19 rests off-screen and needs no dimming.
        log(kTag, "clock closed: centre pad");
        tools_[19]->runAction(MoveTo::create(0.2f, rests_[19]));
        icons_[19]->setOpacity(150);
        Scale_Chnge();
    }
}
