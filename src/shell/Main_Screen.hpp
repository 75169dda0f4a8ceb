#pragma once

#include <vector>

#include "platform/core/Layer.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/EventListener.hpp"

namespace lumi {
class Sprite;
class ParticleSystem;
class Touch;
}  // namespace lumi

// The title screen: animated title, the character sliding in, play, sound and more-apps buttons.
class Main_Screen : public lumi::Layer {
  public:
    static lumi::Scene* createScene();
    static Main_Screen* create();
    // Starts reading the title's pictures, so that they are decoded and uploaded by the frames
    // before the title's first, which would otherwise wait for them.
    static void preparePictures();
    std::string gameClassName() const override { return "Main_Screen"; }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onKeyReleased(lumi::KeyCode key, lumi::Event* event);

    void Entery_Effect(float dt);
    void Sine_Effect(float dt);
    void set_touch_on(float dt);
    void enableKeypad(float dt);

  private:
    Main_Screen() = default;
    void setTouchOnAfter(float delay);

    lumi::Sprite* background_ = nullptr;
    lumi::Sprite* title_ = nullptr;
    // Children of title_, so they move, hop and tilt along with it.
    lumi::Sprite* shines_[5] = {};
    lumi::Sprite* character_ = nullptr;
    lumi::Sprite* play_button_ = nullptr;
    lumi::Sprite* sound_button_ = nullptr;
    lumi::Sprite* more_apps_button_ = nullptr;
    lumi::ParticleSystem* burst_ = nullptr;
    // Disabled at the start and again after each accepted tap; set_touch_on() is what enables it.
    lumi::EventListenerTouchAllAtOnce* touch_listener_ = nullptr;
    lumi::EventListenerKeyboard* key_listener_ = nullptr;
};
