#pragma once

#include <cstddef>
#include <list>

#include "platform/core/RefCounted.hpp"

namespace lumi {

class Action;
class Node;

// Runs the actions of every node, ticked once a frame by the stage. An action advances only while
// its node is running; actions started during a tick take their first step in the next frame.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Actions of every node that is running (entered and not yet exited).
    size_t runningActionCount() const;

    void update(float dt);
    void clear();

  private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        bool dead = false;
    };
    std::list<Entry> entries_;
};

}  // namespace lumi
