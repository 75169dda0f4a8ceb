/*
 * Declares the makeup scene and the state its touch handlers share. began_point_ carries the press
 * over to the release, current_category_ selects the entry used in the per-category arrays, and
 * page_ decides which buttons may be tapped. The choices and colours themselves live in the makeup
 * globals, not in this object.
 */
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

// The makeup activity: the girl's face in the middle, eleven categories two to a page along the
// bottom, the chosen category's items on the right and a colour slider on the left that turns the
// hue of its layer.
class Makup_up : public StyleScene {
  public:
    static constexpr int kCategoryCount = 11;
    static constexpr int kPageCount = 6;

    static lumi::Scene* createScene();
    static Makup_up* create();
    std::string gameClassName() const override { return "Makup_up"; }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void valueChangedCallback(lumi::Slider* sender, float value) override;
    void layer_opacity();
    void next_View();

  private:
    Makup_up();

    void addItemLayer(int c);
    void turnPage(int direction);
    void addPageArrows();
    bool pickItem(lumi::Vec2 end, lumi::Vec2 world);
    void switchCategory(lumi::Vec2 end);

    SettingPanel* settings_panel_ = nullptr;
    // Only the first kCategoryCount entries are filled, each in its own page's space.
    lumi::Vec2 button_positions_[15];
    lumi::Vec2 began_point_;
    lumi::Sprite* background_ = nullptr;
    lumi::Sprite* character_ = nullptr;
    lumi::Sprite* eye_background_ = nullptr;
    lumi::Sprite* bottom_bar_ = nullptr;
    lumi::Sprite* buttons_[kCategoryCount] = {};
    lumi::Sprite* right_arrow_ = nullptr;
    lumi::Sprite* left_arrow_ = nullptr;
    lumi::Sprite* side_panel_ = nullptr;
    int32_t current_category_ = 0;
    // 0-based index of the last pick in the current list. It is -1 after a category switch and
    // kItemsPerCategory after init, both meaning that nothing is picked yet.
    int32_t selected_index_ = 0;
    // Runs from 0 to kPageCount - 1; the dimmed arrows at both ends keep it there.
    int32_t page_ = 0;
    ItemList lists_[kCategoryCount];
    lumi::Layer* page_container_ = nullptr;
    lumi::Layer* pages_[kPageCount] = {};
    // Set at a category's first pick and not cleared by a switch.
    bool used_[kCategoryCount] = {};
    bool done_ = false;
    lumi::ParticleSystem* complete_particle_ = nullptr;
    // Indexed by category, not by stacking order; an entry is null if its picture could not be
    // made.
    SpriteWithHue* item_layers_[kCategoryCount] = {};
    lumi::Sprite* colour_panel_ = nullptr;
    ColourSlider* slider_ = nullptr;
};
