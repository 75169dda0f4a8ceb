#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Types.hpp"

// How a guidance step's pointing hand moves.
enum class HairHint {
    None,
    Path,        // the hand loops along the step's path
    CombLead,    // from the comb to its stroke, and the arrow's own hand
    FingerLead,  // the second arrow's own hand along the arrow
    BandOrPin,   // by the style: to the pin's circle of the stroke, or one fixed gesture
    BandCircle,  // to the style's band circle, or to a fixed point
};

// Where the hand jumps before its loop starts.
enum class HandJump { None, PathStart, StyleSprayStart };

// One step of the hair salon's guidance (`step_no`): its voice prompt, its hint and the step
// that follows. Points are design points.
struct GuidanceStep {
    int32_t step = 0;
    const char* prompt = nullptr;  // null: none of its own
    bool bandPrompt = false;       // the band or the black pin, by the style and the stroke
    bool promptAdvances = false;   // speaking the prompt moves on to `next` (the greeting)
    bool hintSpeaks = false;       // the hint speaks the prompt as it starts
    bool hintAgainSpeaks = false;  // the returning hint speaks it (the comb's hint has no voice)
    HairHint hint = HairHint::None;
    HandJump jump = HandJump::None;
    lumi::Vec2 from{};             // the loop's first point
    float startTime = 0;           // seconds to reach it
    std::vector<lumi::Vec2> to{};  // the loop's further points
    float moveTime = 0;            // seconds for each of them
    int32_t next = -1;             // the step when its tool is done; -1: the stroke table decides
};

// The step `step_no` names, or null (-1 to 8 are steps).
const GuidanceStep* guidanceStep(int32_t step);
