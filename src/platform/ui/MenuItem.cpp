/*
 * Keeps the enabled and selected state of a button, tests touches against it and runs its
 * callback. The image version overrides the state changes: the base method stores the flag, then
 * updateImagesVisibility picks the child sprite to show. Whatever changes an image slot or a flag
 * has to end with that call.
 */
#include "platform/ui/MenuItem.hpp"

#include "platform/input/Touch.hpp"

namespace lumi {

MenuItem::MenuItem() {
    anchor_ = {0.5f, 0.5f};
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

void MenuItem::activate() {
    if (!enabled_ || !handler_) return;
    // The handler may drop the item (remove it, replace the scene) or reassign itself.
    RefPtr<Node> keep(this);
    // Run from a copy, because a setCallback inside the handler would otherwise destroy the
    // function while it executes.
    Handler handler = handler_;
    handler(this);
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}
void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}

bool MenuItem::containsTouch(const Touch* touch) const {
    Vec2 local = convertTouchToNodeSpace(touch);
    // The touch is already in node space, so the rectangle starts at the origin whatever the
    // item's anchor.
    return Rect{0, 0, contentSize_.width, contentSize_.height}.containsPoint(local);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, Handler handler) {
    return create(normalImage, selectedImage, std::string(), std::move(handler));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const std::string& disabledImage, Handler handler) {
    auto* item = new MenuItemImage();
    if (!item->initWithImages(normalImage, selectedImage, disabledImage, std::move(handler))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithImages(const std::string& normalImage, const std::string& selectedImage,
                                   const std::string& disabledImage, Handler handler) {
    if (!Node::init()) return false;
    handler_ = std::move(handler);
    // Also gives the item its size, which containsTouch relies on; the other two images do not
    // affect it.
    setNormalImage(normalImage);
    replaceImage(selectedImage_, selectedImage);
    replaceImage(disabledImage_, disabledImage);
    updateImagesVisibility();
    return true;
}

void MenuItemImage::replaceImage(RefPtr<Sprite>& slot, const std::string& file) {
    if (slot) {
        removeChild(slot.get());
        slot.reset();
    }
    if (file.empty()) return;
    // A missing file still gives an (empty) sprite, so the name stays visible.
    slot = RefPtr<Sprite>(Sprite::create(file));
    if (!slot) return;
    slot->setAnchorPoint({0, 0});
    slot->setPosition(0, 0);
    addChild(slot.get());
}

void MenuItemImage::setNormalImage(const std::string& file) {
    if (normalImage_) {
        // An existing sprite is kept and only its texture changes, so getNormalImage goes on
        // returning the same sprite.
        normalImage_->setTexture(file);
    } else {
        replaceImage(normalImage_, file);
    }
    setContentSize(normalImage_ ? normalImage_->getContentSize() : Size{});
    updateImagesVisibility();
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    replaceImage(selectedImage_, file);
    updateImagesVisibility();
}

void MenuItemImage::setDisabledImage(const std::string& file) {
    replaceImage(disabledImage_, file);
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    // The flag goes first, as updateImagesVisibility reads it.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::updateImagesVisibility() {
    Sprite* shown = normalImage_.get();
    // A disabled item does not show its pressed look: without a disabled image it falls back to
    // the normal one, even when selected_ is set. An enabled, pressed item without a selected
    // image stays on the normal one too.
    if (!enabled_ && disabledImage_) {
        shown = disabledImage_.get();
    } else if (enabled_ && selected_ && selectedImage_) {
        shown = selectedImage_.get();
    }
    // With no normal image `shown` may be null, and then the images that do exist are all hidden.
    for (Sprite* image : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()})
        if (image) image->setVisible(image == shown);
}

}  // namespace lumi
