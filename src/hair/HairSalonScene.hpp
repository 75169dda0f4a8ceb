#pragma once

#include <cstdint>
#include <vector>

#include "app/SoundCoolDown.hpp"
#include "hair/HairStrokes.hpp"
#include "hair/HairStyle.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Types.hpp"
#include "platform/input/EventListener.hpp"

namespace lumi {
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace lumi

class SettingPanel;

// Item numbers run from 1 to 17 and 0 means no item, so arrays indexed by item number need one
// element more than this count.
inline constexpr int kHairItemCount = 17;

// The hair salon of one style: conditioner, shower, comb, bands or pins with finger strokes
// along arrows, spray, a fragrance and a finishing item, guided by voice lines and a pointing
// hand, until the settings panel opens.
class HairSalonScene : public lumi::Layer {
  public:
    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);

    void tool_effect();
    void arrow_Effect();
    void hair_texture_Change();
    void sound_effect(float dt);
    void hand_indigatiom(float dt);
    void rendum_Sound();
    void showToolParticle(float dt);
    void hint_again(float dt);
    void Touch_true(float dt);

  protected:
    // Keeps only a reference, so the table must outlive the scene. The levels meet this by passing
    // a function-local static.
    explicit HairSalonScene(const HairStyleTable& table) : table_(table) {}

  private:
    void buildPanel();
    void addArrows();
    void pick(lumi::Vec2 p);
    void pickBand(const BandItem& band);
    void rubConditioner(lumi::Vec2 p);
    void shower(lumi::Vec2 p);
    void comb(lumi::Vec2 p, lumi::Vec2 world);
    void dropBand(const BandItem& band, lumi::Vec2 p);
    void spray(lumi::Vec2 p);
    void dropOnCustomer(lumi::Vec2 p);
    void fingerStroke(lumi::Vec2 p, lumi::Vec2 world);
    void moveTool(lumi::Vec2 p, lumi::Vec2 world);
    void putDown();
    // `step_no` moves on to the guidance step after the one `tool` finishes.
    void finishStep(int tool);
    bool completeStroke(lumi::Sprite* arrow, lumi::Sprite* const (&points)[3]);
    void showHair();
    void placeSecondArrow(const StrokeEntry& e);
    // Item `i` in the hand (its panel icon hidden) or back on the panel (the hand's copy hidden).
    void showHeld(int i, bool inHand);
    void later(void (HairSalonScene::*callback)(float), float delay, const char* key);
    void combHint();
    void bandOrPinHint();
    void bandCircleHint();
    void loopHand(lumi::Sprite* hand, lumi::Vec2 start, float startTime,
                  const std::vector<lumi::Vec2>& moves, float moveTime);

    const HairStyleTable& table_;

    SettingPanel* settings_panel = nullptr;
    lumi::Vec2 slot_pos[kHairItemCount + 1];
    lumi::EventListenerTouchAllAtOnce* touch_listener = nullptr;
    lumi::Sprite* bg = nullptr;
    lumi::Sprite* panel_bar = nullptr;
    lumi::Sprite* body = nullptr;
    lumi::Sprite* hair = nullptr;
    lumi::Sprite* items[kHairItemCount + 1] = {};
    lumi::Sprite* hand_hint = nullptr;
    lumi::Sprite* held[kHairItemCount + 1] = {};
    lumi::Sprite* tip = nullptr;
    lumi::Sprite* cream = nullptr;
    lumi::Sprite* arrow1_hand = nullptr;
    lumi::Sprite* arrow1 = nullptr;
    lumi::Sprite* arrow2 = nullptr;
    lumi::Sprite* arrow1_points[3] = {};
    lumi::Sprite* arrow2_points[3] = {};
    lumi::Sprite* arrow2_hand = nullptr;
    lumi::Sprite* circle_hint = nullptr;
    lumi::Layer* panel_layer = nullptr;
    lumi::Layer* pages[4] = {};
    int32_t step_no = 0;
    int32_t tool_no = 0;
    int32_t tool_stage = 0;
    int32_t stroke_no = 0;
    int32_t hair_frame = 0;
    bool touch_locked = false;
    RubSound rub_sound;
    PraiseVoice praise;
    lumi::ParticleSystem* finish_particle = nullptr;
    lumi::ParticleSystem* shower_particle = nullptr;
    lumi::ParticleSystem* spray_particle = nullptr;
};
