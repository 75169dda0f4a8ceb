#pragma once

#include <cstdint>

#include "platform/core/Types.hpp"

// Rules of the face spa that need no scene: where the probe and the hand tool follow the finger,
// how each family changes the opacity it works on, the drop spots, the slots and the clock's
// timings.

// Tools of one family share one rule; the family decides what a drag does.
enum class SpaFamily {
    Mask,
    Shower,
    Wiper,
    EyePad,
    Steamer,
    PimpleRemover,
    Tweezers,
    DarkCirclePad,
    CentrePad,
};

// Where the invisible hit-test point goes for a move at `finger` (layer coordinates), and its
// scale as a factor of the design scale; a factor of 0 leaves the probe's scale as it is. The
// wiper does not use the probe: `moves` is false.
struct ProbePlacement {
    bool moves;
    lumi::Vec2 position;
    float scaleFactor;
};
ProbePlacement probePlacement(SpaFamily family, lumi::Vec2 finger, float rx, float ry);

// Where the dragged hand tool goes for a move at `finger`.
lumi::Vec2 handToolPosition(SpaFamily family, lumi::Vec2 finger, float rx, float ry);

// One move's change to the opacity a tool works on, and whether that move ends the work.
struct OpacityStep {
    uint8_t opacity;
    bool finished;
};
// A mask builds up by 1 a move to 250; the next move completes it at 255.
OpacityStep maskRub(uint8_t opacity);
// The showers wash the mask, and the steamer its counter, down by 1 a move to 5; the next move
// finishes.
OpacityStep washDown(uint8_t opacity);
// A wet drop dries by 3 a move; at 15 or less it is wiped (0).
OpacityStep wipeDrop(uint8_t opacity);
// An eyebrow thins by 10 a pluck; the pluck that finds it below 6 finishes it, unchanged.
OpacityStep pluckEyebrow(uint8_t opacity);

// The 28 drops sit on ten face spots, drop k (1..28) on spot (k - 1) mod 10 + 1.
inline constexpr int kDropCount = 28;
inline constexpr int kDropSpotCount = 10;
lumi::Vec2 dropSpot(int drop);

// A slot point takes a piece whose probe overlaps the 10 x 10 square above and right of it.
lumi::Rect slotRect(lumi::Vec2 slot);

// An entering icon starts moving 0.7 s times its place (1..3) in its group.
float iconEntryDelay(int place);

// The clock: every hand waits kClockStart, the hands spin for kClockSpin, the short hand then
// rests kClockRest before the clock closes.
inline constexpr float kClockGrow = 0.5f;
inline constexpr float kClockStart = 0.5f;
inline constexpr float kClockSpin = 4.0f;
inline constexpr float kClockRest = 2.0f;
inline constexpr float kShortHandTurn = 60;
// A hand making `turns` full turns in kClockSpin, each as two half turns of rotate-to.
struct ClockHandSpin {
    uint32_t turns;
    float halfTurnSeconds;
};
inline constexpr ClockHandSpin kLongHand{.turns = 2, .halfTurnSeconds = 1.0f};
inline constexpr ClockHandSpin kSecondHand{.turns = 20, .halfTurnSeconds = 0.1f};
// Seconds from `clock_Visibal` to `close_Clock`.
float clockCloseDelay();
// Seconds a hand spins.
float spinSeconds(ClockHandSpin hand);
