#pragma once

#include <functional>
#include <set>
#include <vector>

#include "platform/core/RefCounted.hpp"
#include "platform/input/Event.hpp"

namespace lumi {

class Node;
class Touch;

class EventListener : public RefCounted {
  public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard };

    Kind getKind() const { return kind_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node whose place in the drawing order decides this listener's turn.
    Node* getNode() const { return node_; }
    virtual EventListener* clone() const = 0;

  protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

  private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
};

// Claims single touches: `onTouchBegan` returning true claims the touch, and only the claimer
// sees its moves and end. A swallowing claimer hides the touch from every listener behind it.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne* clone() const override;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool swallow_ = false;
    std::set<int> claimed_;
};

// Sees every touch that no swallowing claimer took.
class EventListenerTouchAllAtOnce : public EventListener {
  public:
    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    static EventListenerTouchAllAtOnce* create();
    EventListenerTouchAllAtOnce* clone() const override;

    Handler onTouchesBegan;
    Handler onTouchesMoved;
    Handler onTouchesEnded;
    Handler onTouchesCancelled;

  private:
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard* clone() const override;

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

  private:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

}  // namespace lumi
