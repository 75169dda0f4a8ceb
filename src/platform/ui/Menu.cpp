/*
 * Turns touches into presses of menu items. One listener leads a touch through began, moved, and
 * ended or cancelled, while pressed_ and touchId_ record the single press in progress. The two are
 * set together when a touch is claimed and cleared together by releasePressedItem, which also runs
 * on entering and leaving the stage so that no press outlives either.
 */
#include "platform/ui/Menu.hpp"

#include "platform/core/Stage.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/input/Touch.hpp"

namespace lumi {

Menu* Menu::create() {
    return createWithItems(std::vector<MenuItem*>{});
}

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    // The explicit vector selects the other overload; passing `items` on would call this one again
    // without end.
    return createWithItems(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithItems(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    for (MenuItem* item : items)
        addChild(item);

    listener_ = RefPtr<EventListenerTouchOneByOne>(EventListenerTouchOneByOne::create());
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    releasePressedItem();
    // Registered on entry: a cleanup (removal from a parent) unregisters a node's listeners.
    if (!listener_->getNode())
        Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                   this);
}

void Menu::onExit() {
    releasePressedItem();
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(const Touch* touch) {
    // Sorted first, so that walking backwards meets the front-most child first. A disabled or
    // hidden item is passed over, and an enabled one behind it can take the touch.
    sortChildren();
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isEnabled() && item->isVisibleInTree() && item->containsTouch(touch))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one item is held a second finger is refused, so touchId_ keeps naming the finger that
    // pressed.
    if (!enabled_ || pressed_ || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    pressed_ = RefPtr<MenuItem>(item);
    touchId_ = touch->getId();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!pressed_ || touch->getId() != touchId_) return;
    // Asking for the front-most item also ends the pressed look when another item covers this one
    // or when it is disabled mid-press.
    bool inside = itemForTouch(touch) == pressed_.get();
    if (inside && !pressed_->isSelected()) pressed_->selected();
    if (!inside && pressed_->isSelected()) pressed_->unselected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!pressed_ || touch->getId() != touchId_) return;
    // An own reference, as releasePressedItem drops pressed_. The press is cleared before
    // activate, whose handler may tear down the menu; no member is used after that call.
    RefPtr<MenuItem> item = pressed_;
    bool inside = itemForTouch(touch) == item.get();
    releasePressedItem();
    if (inside && enabled_) item->activate();
}

void Menu::onTouchCancelled() {
    releasePressedItem();
}

void Menu::releasePressedItem() {
    if (pressed_ && pressed_->isSelected()) pressed_->unselected();
    pressed_.reset();
    touchId_ = -1;
}

}  // namespace lumi
