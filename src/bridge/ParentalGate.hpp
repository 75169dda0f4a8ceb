#pragma once

#include <functional>

#include "platform/core/Layer.hpp"
#include "platform/input/Event.hpp"

namespace lumi {
class Sprite;
class Touch;
}  // namespace lumi

// Family mode's door out of the game: a panel over the running scene whose link opens only after
// a grown-up has held its button for two seconds. A child's tap does nothing; the cross or the
// back key closes it. It takes every touch and the back key while it is up, and never switches
// input off.
class ParentalGate : public lumi::Layer {
  public:
    static constexpr float kHoldSeconds = 2.0f;

    // Null, with a log line, when one of its pictures cannot be loaded: the link then stays shut.
    static ParentalGate* create(std::function<void()> leave);
    std::string gameClassName() const override { return "ParentalGate"; }

    bool init() override;
    void onKeyReleased(lumi::KeyCode key, lumi::Event* event);

  private:
    explicit ParentalGate(std::function<void()> leave) : leave_(std::move(leave)) {}

    bool onTouchBegan(lumi::Touch* touch);
    void onTouchMoved(lumi::Touch* touch);
    void endHold();
    void holdDone(float);
    void close();

    lumi::Sprite* panel_ = nullptr;
    lumi::Sprite* hold_button_ = nullptr;
    lumi::Sprite* close_button_ = nullptr;
    std::function<void()> leave_;
};
