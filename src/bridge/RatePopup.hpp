#pragma once

#include <vector>

#include "platform/core/Layer.hpp"
#include "platform/input/EventListener.hpp"

namespace lumi {
class MenuItemImage;
class Sprite;
class Touch;
}  // namespace lumi

// The rating prompt laid over the running scene: one to five stars; four or five offer the store
// page, fewer offer a mail to the support address.
class RatePopup : public lumi::Layer {
  public:
    static RatePopup* create();
    std::string gameClassName() const override { return "RatePopup"; }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);

    void jellyEffect(lumi::Node* node);
    int32_t rating() const { return rating_; }

  private:
    RatePopup() = default;
    void setRating(int32_t stars);

    lumi::MenuItemImage* dimmer_ = nullptr;
    lumi::Sprite* panel_ = nullptr;
    lumi::Sprite* title_ = nullptr;
    lumi::Sprite* close_button_ = nullptr;
    lumi::MenuItemImage* stars_[5] = {};
    lumi::Sprite* lit_stars_[5] = {};
    lumi::MenuItemImage* contact_button_ = nullptr;
    lumi::MenuItemImage* rate_button_ = nullptr;
    int32_t rating_ = 0;
    lumi::EventListenerTouchAllAtOnce* touch_listener_ = nullptr;
};
