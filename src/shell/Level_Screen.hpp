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

// The activity chooser: one big card at a time, arrows to step through the activities' cards
// (`activityCards()`, six in this game), a home button.
class Level_Screen : public lumi::Layer {
  public:
    static lumi::Scene* createScene();
    static Level_Screen* create();
    std::string gameClassName() const override { return "Level_Screen"; }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesMoved(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onTouchesEnded(const std::vector<lumi::Touch*>& touches, lumi::Event* event);
    void onKeyReleased(lumi::KeyCode key, lumi::Event* event);
    void onExitTransitionDidStart() override;

    void ViewRedirect(float dt);

  private:
    Level_Screen() = default;
    // Steps one card forward (+1) or back (-1).
    void stepCard(int direction);

    lumi::Sprite* background_ = nullptr;
    lumi::Sprite* home_button_ = nullptr;
    lumi::Sprite* next_arrow_ = nullptr;
    lumi::Sprite* previous_arrow_ = nullptr;
    std::vector<lumi::Sprite*> cards_;
    int32_t card_count_ = 0;
    lumi::ParticleSystem* burst_ = nullptr;
    lumi::EventListenerTouchAllAtOnce* touch_listener_ = nullptr;
    // Starts at 1 while cards_ takes indexes 0 to 5, so check which base a piece of code uses
    // before mixing the two.
    int32_t current_card_ = 1;
};
