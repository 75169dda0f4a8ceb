/*
 * Does the arithmetic behind the spa's touch handling without touching a node or keeping state. A
 * finger position or an opacity goes in and the next value comes out. The opacity rules also
 * return a finished flag, and the caller applies both and decides what finishing leads to.
 */
#include "spa/SpaRules.hpp"

using namespace lumi;

ProbePlacement probePlacement(SpaFamily family, Vec2 finger, float rx, float ry) {
    switch (family) {
        case SpaFamily::Mask:
            return {true, finger, 0.2f};
        case SpaFamily::Shower:
            return {true, {finger.x - 125 * rx, finger.y + ry}, 0};
        case SpaFamily::Wiper:
            return {false, finger, 0};
        case SpaFamily::Steamer:
            return {true, {finger.x, finger.y + 150 * ry}, 0.2f};
        case SpaFamily::PimpleRemover:
            return {true, {finger.x - 85 * rx, finger.y * ry + 60}, 0.1f};
        case SpaFamily::Tweezers:
            return {true, {finger.x - 120 * rx, finger.y * ry - 5}, 0.1f};
        case SpaFamily::EyePad:
        case SpaFamily::DarkCirclePad:
        case SpaFamily::CentrePad:
            return {true, finger, 0.1f};
    }
    return {false, finger, 0};
}

Vec2 handToolPosition(SpaFamily family, Vec2 finger, float rx, float ry) {
    if (family == SpaFamily::Tweezers) return {finger.x - 40 * rx, finger.y + ry};
    return finger;
}

OpacityStep maskRub(uint8_t opacity) {
    if (opacity <= 249) return {uint8_t(opacity + 1), false};
    return {255, true};
}

// A layer at 255 needs 250 moves to reach 5; move 251 reports the end and leaves the 5 in place.
OpacityStep washDown(uint8_t opacity) {
    if (opacity > 5) return {uint8_t(opacity - 1), false};
    return {opacity, true};
}

// Testing before subtracting keeps the unsigned value from wrapping. From 255, 80 moves lead to 15
// and move 81 gives 0.
OpacityStep wipeDrop(uint8_t opacity) {
    if (opacity <= 15) return {0, true};
    return {uint8_t(opacity - 3), false};
}

// From 255, 25 plucks lead to 5 and pluck 26 finishes. Values 6 to 10 go to 0 instead of wrapping.
OpacityStep pluckEyebrow(uint8_t opacity) {
    if (opacity < 6) return {opacity, true};
    return {uint8_t(opacity > 10 ? opacity - 10 : 0), false};
}

Vec2 dropSpot(int drop) {
    static constexpr Vec2 kSpots[kDropSpotCount] = {
        {174, 467}, {206, 538}, {270, 469}, {460, 467}, {460, 562},
        {336, 424}, {272, 753}, {376, 742}, {475, 752}, {372, 621},
    };
    // Numbers below 1 count as drop 1. Drop 28 gives 27 % 10 = 7, the spot {376, 742}.
    const int k = drop < 1 ? 1 : drop;
    return kSpots[(k - 1) % kDropSpotCount];
}

Rect slotRect(Vec2 slot) {
    return {slot, Size{10, 10}};
}

float iconEntryDelay(int place) {
    return 0.7f * float(place);
}

float spinSeconds(ClockHandSpin hand) {
    return float(hand.turns) * 2 * hand.halfTurnSeconds;
}

float clockCloseDelay() {
    return kClockStart + kClockSpin + kClockRest;
}
