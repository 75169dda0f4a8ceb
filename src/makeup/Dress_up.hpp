#pragma once

#include <cstdint>
#include <vector>

#include "makeup/StyleScene.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/EventListener.hpp"

namespace lumi {
class Layer;
class ParticleSystem;
class Slider;
class Sprite;
class Touch;
}  // namespace lumi

class SettingPanel;
class SpriteWithHue;

// The dress-up activity: the standing girl in the middle wearing the makeup of the makeup scene,
// eight clothing categories on the left, the chosen category's items on the right and a colour
// slider along the bottom.
class Dress_up : public StyleScene {
  public:
    static constexpr int kCategoryCount = 8;
    static constexpr int kLayerCount = 17;

    static lumi::Scene* createScene();
    static Dress_up* create();
    std::string gameClassName() const override { return "Dress_up"; }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void valueChangedCallback(lumi::Slider* sender, float value) override;
    void Setting_penal_open();
    void set_touch_off();
    void set_touch_on();

  private:
    Dress_up();

    void addLayer(int k);
    // Dress mode shows the dress alone; separates mode shows top and bottom.
    void wearDress(bool dress);
    bool pickItem(lumi::Vec2 end, lumi::Vec2 world);
    void switchCategory(lumi::Vec2 end);

    SettingPanel* settings_panel_ = nullptr;
    lumi::EventListenerTouchAllAtOnce* touch_listener_ = nullptr;
    lumi::Vec2 began_point_;
    lumi::Vec2 button_positions_[kCategoryCount];
    lumi::Vec2 layer_positions_[kLayerCount];
    lumi::Vec2 body_position_;
    lumi::Vec2 under_layer_position_;
    lumi::Sprite* colour_panel_ = nullptr;
    ColourSlider* slider_ = nullptr;
    SpriteWithHue* layers_[kLayerCount] = {};
    lumi::Sprite* background_ = nullptr;
    lumi::Sprite* buttons_[kCategoryCount] = {};
    lumi::Sprite* right_panel_ = nullptr;
    lumi::Sprite* left_panel_ = nullptr;
    lumi::Sprite* under_layer_ = nullptr;
    lumi::Layer* character_ = nullptr;
    int32_t selected_item_ = 0;
    int32_t current_category_ = 0;
    bool used_[kCategoryCount] = {};
    bool done_ = false;
    ItemList lists_[kCategoryCount];
    lumi::ParticleSystem* complete_particle_ = nullptr;
};
