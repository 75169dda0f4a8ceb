/*
 * Declares a layer whose init creates the sprites, particles and listeners that its touch and key
 * handlers then use.
 */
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

// The hair-style chooser: three style pictures, each leading to one hair salon scene.
class Hair_Level : public lumi::Layer {
  public:
    static lumi::Scene* createScene();
    static Hair_Level* create();
    std::string gameClassName() const override { return "Hair_Level"; }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onKeyReleased(lumi::KeyCode key, lumi::Event* event);
    void onExitTransitionDidStart() override;

    void enableKeypad(float dt);

  private:
    Hair_Level() = default;

    // Plain pointers that own nothing: the sprites and particle systems stay alive as children of
    // this layer, so removing one from the layer means clearing its pointer too.
    lumi::Sprite* background_ = nullptr;
    lumi::ParticleSystem* background_shine_ = nullptr;
    // Picture n sits at index n - 1, the same index as its row of positions and scene name.
    lumi::Sprite* pictures_[3] = {};
    lumi::Sprite* home_button_ = nullptr;
    lumi::ParticleSystem* burst_ = nullptr;
    lumi::EventListenerTouchAllAtOnce* touch_listener_ = nullptr;
    lumi::EventListenerKeyboard* key_listener_ = nullptr;
};
