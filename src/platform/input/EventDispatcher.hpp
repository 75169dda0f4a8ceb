#pragma once

#include <map>
#include <vector>

#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"
#include "platform/input/Event.hpp"

namespace lumi {

class EventListener;
class Node;
class Touch;

// Hands touches and keys to listeners in the drawing order of their nodes, front-most first
// (effective global z, then tree order), one-by-one listeners before all-at-once ones. A listener
// hears nothing while its node is not running. One global switch turns all input off.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    // The dispatcher retains the listener until it is removed or its node is cleaned up.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    // The global switch; every change is traced.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // One finger's event in design points.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    void dispatchKey(KeyCode key, bool pressed);
    // Every finger still down is cancelled where it last was, as when the system takes the
    // touches away (the app sent to the background mid-drag).
    void cancelAllTouches();

    size_t listenerCount() const { return listeners_.size(); }

  private:
    std::vector<EventListener*> orderedListeners(
        const std::vector<RefPtr<EventListener>>& all) const;

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, RefPtr<Touch>> touches_;
    bool enabled_ = true;
};

}  // namespace lumi
