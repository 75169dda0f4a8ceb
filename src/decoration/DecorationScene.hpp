#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ItemList.hpp"
#include "nails/DesignSlots.hpp"
#include "nails/LoadingOverlay.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Types.hpp"
#include "platform/input/EventListener.hpp"

namespace lumi {
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace lumi

class SettingPanel;

// How the five nail pictures sit on the hand or foot for one nail shape.
struct NailPlacement {
    lumi::Vec2 place[kNailSlotCount];
    float scaleX[kNailSlotCount];
    float scaleY[kNailSlotCount];
    float rotation[kNailSlotCount];
};

// One picture of the base layout, in the order of adding. Its image is `pattern`, formatted with
// `*number` when the picture follows a global (a nail shape or an accessory), else taken as is.
struct DecorationPicture {
    const char* pattern;
    int32_t* number = nullptr;
    lumi::Vec2 position;
    int z = 0;
    bool captured = false;      // part of the bare picture drawn again by the mask
    bool afterCapture = false;  // added only once the capture is taken
};

inline constexpr int kMaxCategories = 4;
inline constexpr int kMaxChangedPictures = 2;

// One category of the accessory panel. Putting item i on shows `pattern` with i on every changed
// picture and stores i in that picture's global.
struct DecorationCategory {
    const char* button;
    lumi::Vec2 buttonPosition;
    const char* listPattern;  // formatted with the category number and the item number
    int32_t itemCount;
    lumi::Vec2 place;
    int changedPictures[kMaxChangedPictures];  // indexes into the pictures, -1 for none
    bool changesShape = false;                 // the nail shape: clears the run's designs
};

// Everything in which the hand and the foot decoration differ beyond the side itself
// (NailSide.hpp: shapes, nail pictures, slot files and globals).
struct DecorationTable {
    NailSide side;
    const char* paintingScene;
    lumi::Vec2 hintPlaces[kNailSlotCount];
    std::vector<DecorationPicture> pictures;
    int background;    // index of the background picture
    int nailsOverlay;  // index of the nails overlay, which is also the mask image
    std::vector<NailPlacement> placements;  // by shape, from shape 1; one per shape of the side
    std::vector<DecorationCategory> categories;
};

// The decoration scene of the hand or the foot: the saved nail designs on the nails, masked to
// their shapes; a tap on a nail opens the painting scene; a side panel of accessories.
class DecorationScene : public lumi::Layer {
  public:
    // Shape changes and slow captures wait this long for the background capture before the scene
    // goes on without the mask.
    static constexpr float kCaptureTimeLimit = 2.0f;

    bool init() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);

    void size_Change();
    void texture_Change();
    void set_Imgaes(float dt);
    void Images_Set();
    void hint_Animation(float dt);
    void Loding_Screen(float dt);
    void set_touch_off();
    void set_touch_on();
    void touch_true(float dt);
    void item_move(float dt);

  protected:
    explicit DecorationScene(const DecorationTable& table)
        : table_(table), side_(nailSide(table.side)) {}

  private:
    static constexpr int kMaskTag = 99999;
    // The capture of the bare picture waits this long after the scene is built, so that its
    // pictures are decoded and uploaded ahead by then rather than all at once in the frame that
    // builds the scene; it is written well before the fade's midpoint shows the scene.
    static constexpr float kCaptureDelay = 0.25f;

    std::string picture(const DecorationPicture& p) const;
    int32_t textureOfCurrentNail() const;
    void addPicture(int index);
    void captureBarePicture();
    void buildPanel();
    bool tapNail(lumi::Vec2 p);
    void switchCategory(lumi::Vec2 p);
    void pickItem(lumi::Vec2 p, lumi::Vec2 world);
    // The capture never came: the nails are shown unmasked so that the scene stays usable.
    void giveUpOnCapture();

    const DecorationTable& table_;
    const NailSideTable& side_;
    SettingPanel* settings_panel_ = nullptr;
    lumi::EventListenerTouchAllAtOnce* touch_listener_ = nullptr;
    lumi::Vec2 nail_tips_[kNailSlotCount];
    lumi::Vec2 began_point_;
    NailPlacement placement_{};
    lumi::Vec2 accessory_places_[kMaxCategories];
    std::vector<lumi::Sprite*> pictures_;
    lumi::Sprite* tap_hint_ = nullptr;
    std::string nail_images_[kNailSlotCount];
    lumi::Sprite* nail_photos_[kNailSlotCount] = {};
    lumi::Sprite* nail_overlays_[kNailSlotCount] = {};
    lumi::Sprite* nail_textures_[kNailSlotCount] = {};
    lumi::Sprite* side_panel_ = nullptr;
    lumi::Sprite* category_buttons_[kMaxCategories] = {};
    ItemList item_lists_[kMaxCategories];
    int32_t category_ = 1;
    int32_t selected_item_ = 0;
    bool category_lock_ = false;
    lumi::ParticleSystem* complete_particle_ = nullptr;
    LoadingOverlay loading_;
    float capture_wait_ = 0;
};
