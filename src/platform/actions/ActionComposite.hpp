#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/actions/ActionInterval.hpp"

namespace lumi {

// Runs its actions one after another on one timeline: within a frame, as many children begin and
// end as the frame's time covers, so instant children fire exactly once, in order, even when
// several fall into the same frame. Each child starts (takes its start state) when the one
// before it ends. The timeline only moves forward: an ease that swings back moves within the
// current child. Null entries are logged and left out; an empty sequence ends on its first step.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(FiniteTimeAction* first, FiniteTimeAction* second);
    Sequence* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void seek(double time) override;
    void update(float t) override;
    bool isDone() const override;

    size_t getActionCount() const { return actions_.size(); }

  protected:
    Sequence() = default;
    void initWithActions(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;
    // The running child; actions_.size() once all have ended.
    size_t current_ = 0;
};

// Runs its actions together; its duration is the longest child's. A child that ends earlier is
// left at its exact end state.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(FiniteTimeAction* first, FiniteTimeAction* second);
    Spawn* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void seek(double time) override;
    void update(float t) override;
    bool isDone() const override;

  protected:
    Spawn() = default;
    void initWithActions(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> ended_;
};

// Runs an action `times` times, restarting it after each cycle; leftover time of a frame carries
// into the next cycle. Counts are 64-bit, so 4294967295 cycles run as long as they say. A cycle
// of zero length runs once per step, so that a repeated instant cannot stall a frame.
class Repeat : public ActionInterval {
  public:
    // Null for a null action (logged).
    static Repeat* create(FiniteTimeAction* action, uint32_t times);
    Repeat* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void seek(double time) override;
    void update(float t) override;
    bool isDone() const override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    // Cycles completed since the start.
    uint64_t getCompletedCycles() const { return cycle_; }

  protected:
    Repeat() = default;
    void initWithAction(FiniteTimeAction* action, uint64_t times);

    RefPtr<FiniteTimeAction> inner_;
    uint64_t times_ = 0;
    uint64_t cycle_ = 0;
};

// Repeats an action without end; its duration is infinite, and it is never done.
class RepeatForever : public Repeat {
  public:
    // Null for a null action (logged).
    static RepeatForever* create(FiniteTimeAction* action);
    RepeatForever* clone() const override;
    bool isDone() const override { return false; }

  protected:
    RepeatForever() = default;
};

}  // namespace lumi
