#pragma once

#include <string>
#include <vector>

#include "app/SoundCoolDown.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Types.hpp"
#include "spa/SpaTools.hpp"

namespace lumi {
class Event;
class LayerColor;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace lumi

class SettingPanel;

// The face spa: seven groups of tools slide into the bottom panel one after the other; each tool
// is dragged onto the face until its treatment is done, and the pads wait for a clock. After the
// last group the settings panel opens.
class Hair_Spa : public lumi::Layer {
  public:
    static lumi::Scene* createScene();
    static Hair_Spa* create();
    std::string gameClassName() const override { return "Hair_Spa"; }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);

    void Penal_Slide(float dt);
    void Scale_Chnge();
    void touch_Ture(float dt);
    void textur_chnge(float dt);
    void reandm_Drop(float dt);
    void clock_Visibal();
    void close_Clock();

  private:
    Hair_Spa() = default;

    static constexpr int kDone =
        10;  // tag of a completed mask, wet drop, popped pimple, placed pad
    static constexpr int kPimpleCount = 6;

    void buildTreatmentSprites();
    void buildTools();
    void buildClock();

    void pickUp(lumi::Vec2 p);
    void rubSound();
    void finishTool(int t, bool lockTimer = true);
    void wetAllDrops();
    void dryAllDrops();

    void rubMask(int t, lumi::Vec2 p);
    void rinse(int t, lumi::Vec2 p);
    void wipe(int t, lumi::Vec2 p);
    void placeEyePad(int t, lumi::Vec2 p);
    void steam(lumi::Vec2 p);
    void removePimples(lumi::Vec2 p);
    void pluck(lumi::Vec2 p);
    void placeDarkCirclePad(int t, lumi::Vec2 p);
    void placeCentrePad(lumi::Vec2 p);
    // The hand tool, and the probe where the family uses one, follow the finger.
    void follow(int t, lumi::Vec2 p);
    void placePiece(lumi::Sprite* piece, lumi::Vec2 slot);

    // The pointing hand: the next tool and where it works, or where a held pad goes.
    void showHint();
    void hintLater(float delay);
    void hideHint();
    // A treatment moved on: the hint waits for the child to stop again.
    void progress();
    // A tool was put back or finished; the hint for what is next comes after `delay`.
    void toolDone(float delay);
    int nextTool() const;
    lumi::Vec2 workPoint(int t) const;

    SettingPanel* settings_panel_ = nullptr;
    lumi::Vec2 rests_[kToolSlots];
    lumi::Sprite* icons_[kToolSlots] = {};
    lumi::Sprite* tools_[kToolSlots] = {};

    lumi::Sprite* face_dirt_ = nullptr;
    lumi::Sprite* eye_dirt_[2] = {};
    lumi::Sprite* eyebrows_[2] = {};
    lumi::Sprite* pimples_[kPimpleCount] = {};
    lumi::Sprite* mask_ = nullptr;
    lumi::Sprite* steam_counter_ = nullptr;
    lumi::Sprite* plucked_hair_ = nullptr;
    lumi::Sprite* drops_[kDropCount] = {};
    lumi::Sprite* probe_ = nullptr;
    lumi::Vec2 eye_slots_[2];
    lumi::Vec2 dark_circle_slots_[2];

    lumi::Sprite* hand_hint_ = nullptr;
    lumi::ParticleSystem* complete_particle_ = nullptr;
    lumi::ParticleSystem* steam_particle_ = nullptr;
    lumi::ParticleSystem* pimple_particle_ = nullptr;

    lumi::LayerColor* clock_overlay_ = nullptr;
    lumi::Sprite* clock_small_ = nullptr;
    lumi::Sprite* clock_big_ = nullptr;
    lumi::Sprite* clock_second_ = nullptr;

    int step_ = 0;
    int current_tool_ = 0;
    bool touch_lock_ = false;
    int wiped_drops_ = 0;
    int eye_pads_placed_ = 0;
    int dark_circle_pads_placed_ = 0;
    int pimples_popped_ = 0;
    int eyebrow_score_ = 0;
    RubSound rub_sound_;
    bool pluck_lock_ = false;
    // Timers of the clock still running: a group does not end before its clock has closed.
    int clocks_running_ = 0;
    // The next hint comes after a pause without progress: it says the step's prompt again.
    bool prompt_again_ = false;
};
