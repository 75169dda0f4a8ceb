#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/core/RefCounted.hpp"

namespace lumi {

class Node;

// Base of every action. The action manager retains an action while it runs; `step(dt)` advances
// it by one frame and `isDone()` tells the manager to drop it.
//
// Overrides of startWithTarget and stop must call the base version.
class Action : public RefCounted {
  public:
    static constexpr int kInvalidTag = -1;
    static constexpr double kTolerance = 1e-6;

    virtual void startWithTarget(Node* target) {
        target_ = target;
        ++runs_;
    }
    virtual void stop() {
        target_ = nullptr;
        ++runs_;
    }
    virtual void step(float dt) = 0;
    // t in [0, 1]: the progress the action should show.
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;
    // A fresh, unstarted, autoreleased copy (sequences and repeats start their copies themselves).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Action() = default;

    // Changes on every start and stop. An action that calls out (a callback, a child action)
    // compares it afterwards: a callback may stop or restart the very action that called it.
    uint64_t runs() const { return runs_; }

    Node* target_ = nullptr;
    int tag_ = kInvalidTag;

  private:
    uint64_t runs_ = 0;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return static_cast<float>(duration_); }
    void setDuration(float d) { duration_ = d; }
    // Full precision: a repeat of billions of cycles keeps its exact length.
    double getDurationSeconds() const { return duration_; }

    // Shows the action as it is `time` seconds after its start. Composites drive their children
    // this way, so that several children can begin and end within one frame.
    virtual void seek(double time) {
        bool atEnd = !(duration_ > 0) || time + kTolerance >= duration_;
        update(atEnd ? 1.0f : static_cast<float>(std::max(0.0, time / duration_)));
    }

    FiniteTimeAction* clone() const override = 0;

  protected:
    double duration_ = 0;
};

}  // namespace lumi
