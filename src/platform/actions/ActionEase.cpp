/*
 * Wraps an interval action and bends its progress: time runs in the wrapper, which passes a curved
 * t to the inner action's update(). The inner action is started and stopped with the wrapper, but
 * its own elapsed time is not advanced here, so the wrapper's clock decides when the run is done.
 * A null action is refused at creation, so the other methods use inner_ unchecked.
 */
#include "platform/actions/ActionEase.hpp"

#include "platform/core/Log.hpp"

namespace lumi {

namespace easing {

float backIn(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float s = 1.70158f;
    // Negative until t = s / (s + 1), about 0.63: at 0.5 it gives about -0.088, so a move from 0
    // to 100 then stands near -8.8.
    return t * t * ((s + 1) * t - s);
}

float bounceOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float k = 7.5625f;
    // The arcs meet at 1; the last three dip to 0.75, 0.9375 and 0.984375 between the joins.
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (t < 0.5f) return (1 - bounceOut(1 - t * 2)) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

}  // namespace easing

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    inner_ = RefPtr<ActionInterval>(action);
    duration_ = action->getDurationSeconds();
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    auto* ease = new EaseBackIn();
    if (!ease->initWithAction(action)) {
        log("action", "ease back in: null action");
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}
EaseBackIn* EaseBackIn::clone() const {
    // The inner action is cloned too, so the copies share no running state.
    return create(inner_->clone());
}
void EaseBackIn::update(float t) {
    inner_->update(easing::backIn(t));
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
    auto* ease = new EaseBounceInOut();
    if (!ease->initWithAction(action)) {
        log("action", "ease bounce in-out: null action");
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}
EaseBounceInOut* EaseBounceInOut::clone() const {
    return create(inner_->clone());
}
void EaseBounceInOut::update(float t) {
    inner_->update(easing::bounceInOut(t));
}

}  // namespace lumi
