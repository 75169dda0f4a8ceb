#pragma once

#include <string>
#include <vector>

#include "nails/NailPaintSide.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/input/EventListener.hpp"

namespace lumi {
class LayerColor;
class RenderTexture;
class ScrollView;
class ParticleSystem;
class Touch;
}  // namespace lumi
class SettingPanel;

// The painting scene of one hand nail: a dot brush in ten colours, ten textures, stickers, and the
// two finishing buttons that save the design to this nail or to all five and go back to the
// decoration. LegNail_Color is the same scene driven by the foot's table.
//
// The code is split by subject: Nail_Color.cpp (layout, brush, lists), NailStickers.cpp (stickers
// and their panel), NailCapture.cpp (saving the design and the way back).
class Nail_Color : public lumi::Layer {
  public:
    static constexpr int kCategories = 3;
    static constexpr int kListCapacity = 15;
    static constexpr int32_t kColourCategory = 0;
    // Seconds the scene waits for a picture it has asked for before it gives up on it.
    static constexpr float kSaveTimeLimit = 5.0f;

    static lumi::Scene* createScene();
    static Nail_Color* create();

    std::string gameClassName() const override { return side_.className; }
    bool init() override;
    void update(float dt) override;
    void onExit() override;

    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);

    void setBrushScale(float scale);
    void setBrushColor(const lumi::Color3B& colour);
    void Mask_Sprite(const std::string& mask_image, const std::string& picture_file,
                     lumi::Vec2 mask_pos, lumi::Vec2 picture_pos, bool inverted);
    void set_Imgaes(float dt);
    void Images_Set();
    void set_touch_off();
    void set_touch_on(float dt);
    void rendum_Sound();
    void sound_true(float dt);
    void playSound(const std::string& file);

    // Stickers (NailStickers.cpp).
    void addStiker(int item, float scale);
    void addStikerTouchListener();
    void addStikerModificationPanel();

    // Saving and the way back (NailCapture.cpp).
    void Photo_Screen();
    void Nail_Masking(float dt);
    void View_Transfar(float dt);
    void Loding_Screen(float dt);

  protected:
    explicit Nail_Color(const NailPaintSide& side) : side_(side) {}
    Nail_Color() : Nail_Color(kHandPaint) {}
    ~Nail_Color() override;

    const NailPaintSide& side_;

  private:
    int32_t& whichNail() const;
    int32_t& nailTexture(int32_t slot) const;
    bool& isVisbal(int32_t slot) const;
    std::string blankNailImage() const;
    std::string textureOverlayImage(int32_t texture) const;
    lumi::Vec2 cropAnchor() const;
    std::vector<int32_t> targetSlots() const;

    void buildItemList(int k);
    void showList(int k);
    bool pickFromList(lumi::Vec2 location);
    void switchCategory(int k);
    // The brush paints again after a sticker or a panel press, but only in the colour category.
    void resumePainting();

    // Sticker handlers; `sticker` and `button` are the nodes the listener copy belongs to.
    void attachStickerListener(lumi::Sprite* sticker);
    bool stickerTouchBegan(lumi::Sprite* sticker, lumi::Touch* touch);
    void stickerTouchMoved(lumi::Sprite* sticker, lumi::Touch* touch);
    void stickerTouchEnded(lumi::Sprite* sticker, lumi::Touch* touch);
    bool buttonTouchBegan(lumi::Sprite* button, lumi::Touch* touch);
    void buttonTouchEnded(lumi::Sprite* button, lumi::Touch* touch);
    void loadSlotStickers();
    lumi::Sprite* selectedSticker() const;

    void finishWith(int32_t mode, lumi::Sprite* button);
    // Every file of the slot was written by this save.
    bool slotSaved(int32_t slot) const;
    // Marks the saved target slots; the others, listed in the result, stay not saved.
    std::string markSavedSlots();
    void giveUpOnSave(float dt);
    void leaveToDecoration();

    SettingPanel* settings_panel = nullptr;
    lumi::EventListenerTouchAllAtOnce* touch_listener = nullptr;
    lumi::Sprite* bg = nullptr;
    lumi::Sprite* finger = nullptr;
    lumi::Sprite* nail = nullptr;
    lumi::RenderTexture* paint_canvas = nullptr;
    lumi::Sprite* texture_overlay = nullptr;
    lumi::Sprite* nail_overlay = nullptr;
    lumi::Sprite* brush = nullptr;
    std::vector<lumi::RefPtr<lumi::Sprite>> stamps;
    lumi::Sprite* bottom_panel = nullptr;
    lumi::Sprite* side_panel = nullptr;
    lumi::Layer* button_layer = nullptr;
    lumi::Layer* category_row = nullptr;
    lumi::Sprite* category_buttons[kCategories] = {};
    lumi::ScrollView* item_lists[kCategories] = {};
    lumi::Sprite* items[kCategories][kListCapacity] = {};
    int32_t item_counts[kCategories] = {10, 10, 10};
    int32_t category = 0;
    int32_t selected_item = 0;
    lumi::Sprite* hand_button = nullptr;
    lumi::Sprite* finger_button = nullptr;
    lumi::ParticleSystem* complete_particle = nullptr;
    bool paint_enabled = false;
    bool voice_busy = false;
    int32_t apply_mode = 0;
    lumi::Vec2 began_point;
    lumi::Vec2 prev_point;
    lumi::Vec2 cur_point;
    lumi::Vec2 crop_anchor[9];

    lumi::RefPtr<lumi::EventListenerTouchOneByOne> sticker_listener;
    lumi::RefPtr<lumi::EventListenerTouchOneByOne> panel_listener;
    int32_t selected_tag = 0;
    int32_t last_tag = kStickerTagBase;
    lumi::Sprite* sticker_panel = nullptr;
    lumi::Sprite* sticker_preview = nullptr;

    lumi::LayerColor* loading_layer = nullptr;
    lumi::Sprite* loading_sprite = nullptr;
    lumi::RefPtr<lumi::Sprite> crop_source;
    bool slot_file_written[kNailSlotCount + 1] = {};

    // Set once Images_Set has built the controls; touches before it are ignored.
    bool images_ready = false;
    float mask_wait = 0;
    bool leaving = false;
};

class LegNail_Color : public Nail_Color {
  public:
    static lumi::Scene* createScene();
    static LegNail_Color* create();

  private:
    LegNail_Color() : Nail_Color(kFootPaint) {}
};
