#pragma once

#include <functional>
#include <string>

#include "platform/core/Node.hpp"
#include "platform/core/Sprite.hpp"

namespace lumi {

// A button that a Menu presses and activates. Outside a menu it is a plain node that a layer may
// hit-test itself.
class MenuItem : public Node {
  public:
    using Handler = std::function<void(Node* sender)>;

    const char* typeName() const override { return "MenuItem"; }

    void setCallback(Handler handler) { handler_ = std::move(handler); }
    // Runs the callback with this item as sender; a disabled item does nothing.
    virtual void activate();

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Pressed look while a finger rests on the item.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    // Whether the touch, in this item's node space, lies inside its content rectangle.
    bool containsTouch(const Touch* touch) const;

  protected:
    MenuItem();

    Handler handler_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A menu item shown by images: the normal one, the selected one while pressed and, when given,
// the disabled one while switched off. The images are Sprite children filling the item (its size
// is the normal image's), so their file names appear in a tree dump. Opacity and colour set on
// the item cascade to the images.
class MenuItemImage : public MenuItem {
  public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Handler handler = {});
    // An empty file name means "no such image".
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Handler handler = {});

    const char* typeName() const override { return "MenuItemImage"; }

    virtual bool initWithImages(const std::string& normalImage, const std::string& selectedImage,
                                const std::string& disabledImage, Handler handler);

    // Swaps the normal image by file name; the item takes the new image's size.
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
    Sprite* getNormalImage() const { return normalImage_.get(); }
    // Null when the item has no such image.
    Sprite* getSelectedImage() const { return selectedImage_.get(); }
    Sprite* getDisabledImage() const { return disabledImage_.get(); }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

  protected:
    MenuItemImage() = default;

    // Replaces (or, for an empty name, removes) one of the image children.
    void replaceImage(RefPtr<Sprite>& slot, const std::string& file);
    void updateImagesVisibility();

    // Also children of this item; held here too so that a stray removeAllChildren cannot leave
    // them dangling.
    RefPtr<Sprite> normalImage_;
    RefPtr<Sprite> selectedImage_;
    RefPtr<Sprite> disabledImage_;
};

}  // namespace lumi
