#pragma once

#include "platform/core/RefCounted.hpp"

namespace lumi {

class Node;

// Base of every action. The action manager retains an action while it runs; `step(dt)` advances
// it by one frame and `isDone()` tells the manager to drop it.
class Action : public RefCounted {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr double kTolerance = 1e-6;

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;
    // t in [0, 1]: the progress the action should show.
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;
    // A fresh, unstarted copy (sequences and repeats start their copies themselves).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

}  // namespace lumi
