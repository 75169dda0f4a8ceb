#pragma once

#include <functional>

#include "platform/actions/Action.hpp"

namespace lumi {

// An action that does its work once, on its first step, and is done after it.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void seek(double time) override;
    bool isDone() const override { return fired_; }
    ActionInstant* clone() const override = 0;

  protected:
    bool fired_ = false;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;

  protected:
    Show() = default;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;

  protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;

  protected:
    ToggleVisibility() = default;
};

// Removes the node from its parent; with cleanup, its actions (this one included) and timers end.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

  protected:
    RemoveSelf() = default;
    bool cleanup_ = true;
};

// Calls a function. It may remove the node or stop the action that runs it.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    void update(float t) override;

  protected:
    CallFunc() = default;
    std::function<void()> function_;
};

// Calls a function with the node.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    void update(float t) override;

  protected:
    CallFuncN() = default;
    std::function<void(Node*)> function_;
};

}  // namespace lumi
