#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/core/Layer.hpp"
#include "platform/input/Event.hpp"

namespace lumi {
class Sprite;
class Touch;
}  // namespace lumi

// The gate's task: digits written as words ("seven", "two", "nine"), to be tapped in that order
// on a pad of digits. Reading them is what a pre-reader cannot do; a random try passes one time
// in a thousand, and the first wrong key shuts the gate.
struct GateChallenge {
    static constexpr int kLength = 3;
    std::array<int, kLength> digits{};
    int entered = 0;  // how many of them have been tapped

    // A new challenge from the game's random source, so a replay meets the same one.
    static GateChallenge draw();
};

enum class GateStep { Next, Passed, Wrong };
// What a tap on the pad's key `digit` does to `challenge` (and records it when right).
GateStep gateKey(GateChallenge& challenge, int digit);

// Family mode's door out of the game: a panel over the running scene that lets a way out pass
// only after a grown-up has answered its challenge. The cross, the back key and a wrong key close
// it. It takes every touch and the back key while it is up, and never switches input off. Each
// gate ends with one "leave" trace event naming its way out and whether it let it pass.
class ParentalGate : public lumi::Layer {
  public:
    static constexpr const char* kName = "ParentalGate";

    // Null, with a log line, when one of its pictures cannot be loaded: the way then stays shut.
    static ParentalGate* create(std::string way, std::function<void()> leave,
                                std::function<void()> shut);
    std::string gameClassName() const override { return "ParentalGate"; }

    bool init() override;
    void onKeyReleased(lumi::KeyCode key, lumi::Event* event);
    void onExit() override;

    const GateChallenge& challenge() const { return challenge_; }

  private:
    ParentalGate(std::string way, std::function<void()> leave, std::function<void()> shut)
        : way_(std::move(way)), leave_(std::move(leave)), shut_(std::move(shut)) {}

    bool onTouchBegan(lumi::Touch* touch);
    void pressKey(int digit);
    // Ends the gate once: the trace event, the gate taken away, then the way out or its refusal.
    void finish(bool passed, const char* why);

    lumi::Sprite* panel_ = nullptr;
    lumi::Sprite* close_button_ = nullptr;
    std::array<lumi::Sprite*, 10> keys_{};
    std::array<lumi::Sprite*, GateChallenge::kLength> slots_{};
    GateChallenge challenge_;
    std::string way_;
    std::function<void()> leave_;
    std::function<void()> shut_;
    bool finished_ = false;
};
