#pragma once

#include <initializer_list>
#include <vector>

#include "platform/core/Layer.hpp"
#include "platform/ui/MenuItem.hpp"

namespace lumi {

class EventListenerTouchOneByOne;

// A full-screen holder of menu items that presses and activates them. A touch is claimed, and then
// swallowed, only when it starts on a visible (ancestors included) and enabled item while the
// menu is enabled; where items overlap, the front-most one takes it. The pressed item shows its
// selected image while the finger is on it, and is activated once when the finger lifts inside it.
class Menu : public Layer {
  public:
    static Menu* create();
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    const char* typeName() const override { return "Menu"; }
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item being pressed, if any.
    MenuItem* getPressedItem() const { return pressed_.get(); }

    void onEnter() override;
    void onExit() override;

  protected:
    Menu() = default;

    // Front-most visible, enabled item under the touch; null when there is none.
    MenuItem* itemForTouch(const Touch* touch);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();
    void releasePressedItem();

    RefPtr<EventListenerTouchOneByOne> listener_;
    bool enabled_ = true;
    // Held so that an item removed mid-press stays valid until the finger lifts.
    RefPtr<MenuItem> pressed_;
    int touchId_ = -1;
};

}  // namespace lumi
