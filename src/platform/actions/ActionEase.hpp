#pragma once

#include "platform/actions/ActionInterval.hpp"

namespace lumi {

// Easing curves on progress t in [0, 1]; each maps 0 to 0 and 1 to exactly 1.
namespace easing {
// t^2 ((s + 1) t - s) with s = 1.70158: pulls back a little before it goes.
float backIn(float t);
float bounceOut(float t);
// Bounce-in over the first half, bounce-out over the second.
float bounceInOut(float t);
}  // namespace easing

// Runs an interval action with its progress reshaped by a curve; same duration as the action.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    ActionEase() = default;
    // False for a null action (logged).
    bool initWithAction(ActionInterval* action);

    RefPtr<ActionInterval> inner_;
};

class EaseBackIn : public ActionEase {
  public:
    // Null for a null action (logged).
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    void update(float t) override;

  protected:
    EaseBackIn() = default;
};

class EaseBounceInOut : public ActionEase {
  public:
    // Null for a null action (logged).
    static EaseBounceInOut* create(ActionInterval* action);
    EaseBounceInOut* clone() const override;
    void update(float t) override;

  protected:
    EaseBounceInOut() = default;
};

}  // namespace lumi
