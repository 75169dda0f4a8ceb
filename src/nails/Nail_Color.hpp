#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ItemList.hpp"
#include "app/SoundCoolDown.hpp"
#include "nails/DesignSlots.hpp"
#include "nails/LoadingOverlay.hpp"
#include "nails/NailPaintTable.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/render/Texture2D.hpp"

namespace lumi {
class RenderTexture;
class ParticleSystem;
class Touch;
}  // namespace lumi
class SettingPanel;

// The painting scene of one hand nail: a dot brush in ten colours, ten textures, stickers, and the
// two finishing buttons that save the design to this nail or to all five and go back to the
// decoration. LegNail_Color is the same scene driven by the foot's tables.
//
// The code is split by subject: Nail_Color.cpp (layout, brush, lists), NailStickers.cpp (stickers
// and their panel), NailCapture.cpp (saving the design and the way back).
class Nail_Color : public lumi::Layer {
  public:
    static constexpr int kCategories = 3;
    static constexpr int32_t kColourCategory = 0;
    static constexpr int32_t kTextureCategory = 1;
    // Seconds the scene waits for a picture it has asked for before it gives up on it.
    static constexpr float kSaveTimeLimit = 5.0f;

    static lumi::Scene* createScene();
    static Nail_Color* create();

    std::string gameClassName() const override { return paint_.className; }
    bool init() override;
    void update(float dt) override;
    void onExit() override;

    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);

    void setBrushScale(float scale);
    void setBrushColor(const lumi::Color3B& colour);
    void set_Imgaes(float dt);
    void Images_Set();
    void set_touch_off();
    void set_touch_on(float dt);
    void rendum_Sound();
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
    explicit Nail_Color(const NailPaintTable& paint) : paint_(paint), side_(nailSide(paint.side)) {}
    Nail_Color() : Nail_Color(kHandPaint) {}
    ~Nail_Color() override;

  private:
    // The building steps of Images_Set, in the order of the layout.
    void buildCanvasAndOverlays();
    void buildBrushAndBottomPanel();
    void buildCategories();
    void buildEffectsAndButtons();
    void buildStickers();
    // A picture at a design point with the design ratios as its scale, added to the scene.

    void showCategory(int k);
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

    std::vector<int32_t> targetSlots() const;
    void finishWith(int32_t mode, lumi::Sprite* button);
    // Every file of the slot was written by this save.
    bool slotSaved(int32_t slot) const;
    // Marks the saved target slots; the others, listed in the result, stay not saved.
    std::string markSavedSlots();
    void giveUpOnSave(float dt);
    void leaveToDecoration();

    const NailPaintTable& paint_;
    const NailSideTable& side_;

    SettingPanel* settings_panel_ = nullptr;
    lumi::EventListenerTouchAllAtOnce* touch_listener_ = nullptr;
    lumi::Sprite* bg_ = nullptr;
    lumi::Sprite* finger_ = nullptr;
    lumi::Sprite* nail_ = nullptr;
    lumi::RenderTexture* paint_canvas_ = nullptr;
    lumi::Sprite* texture_overlay_ = nullptr;
    lumi::Sprite* nail_overlay_ = nullptr;
    lumi::Sprite* brush_ = nullptr;
    std::vector<lumi::RefPtr<lumi::Sprite>> stamps_;
    lumi::Sprite* bottom_panel_ = nullptr;
    lumi::Sprite* side_panel_ = nullptr;
    lumi::Layer* button_layer_ = nullptr;
    lumi::Layer* category_row_ = nullptr;
    lumi::Sprite* category_buttons_[kCategories] = {};
    ItemList item_lists_[kCategories];
    int32_t category_ = kColourCategory;
    int32_t selected_item_ = 0;
    lumi::Sprite* hand_button_ = nullptr;
    lumi::Sprite* finger_button_ = nullptr;
    lumi::ParticleSystem* complete_particle_ = nullptr;
    bool paint_enabled_ = false;
    PraiseVoice praise_;
    int32_t apply_mode_ = 0;
    lumi::Vec2 began_point_;
    lumi::Vec2 prev_point_;
    lumi::Vec2 cur_point_;

    lumi::RefPtr<lumi::EventListenerTouchOneByOne> sticker_listener_;
    lumi::RefPtr<lumi::EventListenerTouchOneByOne> panel_listener_;
    int32_t selected_tag_ = 0;
    int32_t last_tag_ = kStickerTagBase;
    lumi::Sprite* sticker_panel_ = nullptr;
    lumi::Sprite* sticker_preview_ = nullptr;

    LoadingOverlay loading_;
    lumi::RefPtr<lumi::Sprite> crop_source_;
    // This save's two full-size captures, made from their pixels once each file is written; the
    // slot pictures are cut from them.
    using CaptureHolder = std::shared_ptr<lumi::RefPtr<lumi::Texture2D>>;
    CaptureHolder capture_with_stickers_ = std::make_shared<lumi::RefPtr<lumi::Texture2D>>();
    CaptureHolder capture_plain_ = std::make_shared<lumi::RefPtr<lumi::Texture2D>>();
    // What this save has written, filled by the completions of its files (which may come after
    // the scene has gone).
    struct SlotWrites {
        bool photo[kNailSlotCount + 1] = {};
        bool photoMain[kNailSlotCount + 1] = {};
        bool slotFile[kNailSlotCount + 1] = {};
    };
    std::shared_ptr<SlotWrites> slot_writes_ = std::make_shared<SlotWrites>();
    // The stickers as the finishing tap found them, for the slot files of this save.
    std::shared_ptr<const std::vector<StickerRecord>> saved_stickers_;
    // The current nail's texture as its saved design had it when the scene opened: a save that
    // fails keeps that design, texture included.
    int32_t opened_texture_ = 0;

    // Set once Images_Set has built the controls; touches before it are ignored.
    bool images_ready_ = false;
    float mask_wait_ = 0;
    bool leaving_ = false;
};

class LegNail_Color : public Nail_Color {
  public:
    static lumi::Scene* createScene();
    static LegNail_Color* create();

  private:
    LegNail_Color() : Nail_Color(kFootPaint) {}
};
