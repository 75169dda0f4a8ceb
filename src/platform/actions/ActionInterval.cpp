/*
 * Changes a node's position, scale, rotation, visibility or opacity over a duration.
 * startWithTarget() records the node's state; after that step() adds to the elapsed time and calls
 * seek(), which turns it into progress t for update() to write to the node. An ease calls update()
 * directly, and its t may be below 0. The "by" actions build on the value found at the start, and
 * the move and jump ones also take in changes made by others; the "to" actions head for a fixed
 * end and overwrite such changes.
 */
#include "platform/actions/ActionInterval.hpp"

#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/core/Node.hpp"

namespace lumi {

namespace {

// Height above the straight path after progress t of `jumps` equal parabolic hops.
float hopHeight(float height, int jumps, float t) {
    if (jumps <= 0) return 0;
    // The fraction of the current hop. With height 50 and 2 jumps, t = 0.125 gives phase 0.25 and
    // height 37.5, t = 0.25 the peak of 50, and t = 0.5 is back on the path. A negative t gives a
    // negative phase and so dips below the path.
    float phase = std::fmod(t * static_cast<float>(jumps), 1.0f);
    return height * 4 * phase * (1 - phase);
}

}  // namespace

// --- ActionInterval -----------------------------------------------------------------------------

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Both fields are reset so that the same action can be started again and run in full.
    elapsed_ = 0;
    ticked_ = false;
}

void ActionInterval::step(float dt) {
    // Goes through the virtual seek(), so a class that replaces it, as Animate does, needs no
    // step() of its own.
    seek(elapsed_ + dt);
}

void ActionInterval::seek(double time) {
    ticked_ = true;
    // Stored unclamped; only the progress derived from it is limited.
    elapsed_ = time;
    update(progressAt(time));
}

bool ActionInterval::isDone() const {
    // Without ticked_, an action of duration 0 would count as done before it had shown its end
    // state.
    return ticked_ && elapsed_ + kTolerance >= duration_;
}

void ActionInterval::initWithDuration(float duration) {
    // Written as a negated comparison because a NaN fails every comparison and would slip past
    // duration < 0.
    if (!(duration >= 0)) {
        logf("action", "invalid duration %g, taken as 0", static_cast<double>(duration));
        duration = 0;
    }
    duration_ = duration;
}

float ActionInterval::progressAt(double time) const {
    // Duration 0 goes straight to the end, which also avoids dividing by it. The tolerance test
    // matches isDone(), so the step that finishes the action is the one that shows t = 1.
    if (!(duration_ > 0) || time + kTolerance >= duration_) return 1;
    if (time <= 0) return 0;
    return static_cast<float>(time / duration_);
}

// --- Move -------------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->end_ = position;
    return autoreleased(action);
}

MoveTo* MoveTo::clone() const {
    return create(getDuration(), end_);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so an action that waits its turn begins from wherever
    // the node is by then.
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // The end is assigned as given, because start + (end - start) can differ from it by a rounding
    // error.
    target_->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    return autoreleased(action);
}

MoveBy* MoveBy::clone() const {
    return create(getDuration(), delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever the node moved since the last update was done by others, so the base shifts by it.
    // With start 0 and delta 100, t = 0.25 sets 25; if another action adds 10, the base becomes
    // 10, t = 0.5 sets 60 and the end is 110.
    start_ += target_->getPosition() - previous_;
    Vec2 position = t >= 1 ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(position);
    previous_ = position;
}

// --- Scale ------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    return autoreleased(action);
}

ScaleTo* ScaleTo::clone() const {
    return create(getDuration(), endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->factorX_ = factorX;
    action->factorY_ = factorY;
    return autoreleased(action);
}

ScaleBy* ScaleBy::clone() const {
    return create(getDuration(), factorX_, factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale that ScaleTo has just read. The inherited update() does the rest:
    // scale 2 with factor 1.5 ends at 3, and a second run from there at 4.5.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// --- Rotate -----------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->angle_ = angle;
    return autoreleased(action);
}

RotateTo* RotateTo::clone() const {
    return create(getDuration(), angle_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Dropping whole turns leaves the picture as it was, though the node's number may jump on the
    // first update, say from 730 to about 10.
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = angle_ - start_;
    // From 350 to 10 the difference is -340, which becomes +20, so the node ends at 370 rather
    // than 10. Exactly 180 either way is left alone.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
    end_ = start_ + diff_;
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1 ? end_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float angle) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->angle_ = angle;
    return autoreleased(action);
}

RotateBy* RotateBy::clone() const {
    return create(getDuration(), angle_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced modulo 360, so turns add up: 350 plus 720 ends at 1070.
    if (target) start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1 ? start_ + angle_ : start_ + angle_ * t);
}

// --- Jump -------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* action = new JumpBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    action->height_ = height;
    action->jumps_ = jumps;
    return autoreleased(action);
}

JumpBy* JumpBy::clone() const {
    return create(getDuration(), delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Takes in moves by others as MoveBy does; previous_ includes the hop height, so the action's
    // own hop is not mistaken for one.
    start_ += target_->getPosition() - previous_;
    // The last update leaves the hop out, so the node lands exactly on the base plus delta.
    Vec2 position = t >= 1
                        ? start_ + delta_
                        : start_ + Vec2{delta_.x * t, delta_.y * t + hopHeight(height_, jumps_, t)};
    target_->setPosition(position);
    previous_ = position;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->initWithDuration(duration);
    action->end_ = position;
    action->height_ = height;
    action->jumps_ = jumps;
    return autoreleased(action);
}

JumpTo* JumpTo::clone() const {
    return create(getDuration(), end_, height_, jumps_);
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(end_);
        return;
    }
    // Both ends are fixed, so each update sets the position outright and moves made by others in
    // between are lost.
    Vec2 delta = end_ - start_;
    target_->setPosition(start_ + Vec2{delta.x * t, delta.y * t + hopHeight(height_, jumps_, t)});
}

// --- Blink ------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    auto* action = new Blink();
    action->initWithDuration(duration);
    // A negative count becomes 0, which update() treats as nothing to do; that check also keeps
    // the slice from dividing by zero.
    action->blinks_ = std::max(blinks, 0);
    return autoreleased(action);
}

Blink* Blink::clone() const {
    return create(getDuration(), blinks_);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Must come before the base stop, while target_ is still there to restore.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_ || blinks_ == 0) return;
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // One blink's share of the progress. With 2 blinks it is 0.5: t = 0.1 is hidden, 0.3 shown,
    // 0.6 hidden again.
    float slice = 1.0f / static_cast<float>(blinks_);
    target_->setVisible(std::fmod(t, slice) >= slice / 2);
}

// --- Fade -------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->to_ = opacity;
    return autoreleased(action);
}

FadeTo* FadeTo::clone() const {
    return create(getDuration(), to_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setOpacity(to_);
        return;
    }
    float value = static_cast<float>(from_) + (static_cast<float>(to_) - from_) * t;
    // The clamp matters when an ease passes a negative t: fading 255 to 0 at t = -0.08 gives 275,
    // which would wrap to 19 in a uint8_t. In range, t = 0.25 gives 191.25, rounded to 191.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    // Only the end is fixed; the fade starts from the opacity the node has, so a node already at
    // 255 shows no change.
    action->to_ = 255;
    return autoreleased(action);
}

FadeIn* FadeIn::clone() const {
    return create(getDuration());
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->to_ = 0;
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const {
    return create(getDuration());
}

// --- Delay ------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    // With an empty update(), only the elapsed time counts, and isDone() ends the wait.
    action->initWithDuration(duration);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const {
    return create(getDuration());
}

}  // namespace lumi
