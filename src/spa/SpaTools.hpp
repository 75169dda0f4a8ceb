#pragma once

#include "platform/core/Types.hpp"
#include "spa/SpaRules.hpp"

// The spa's tools by image number: icons 8..22 on the panel, hand tools 8..24 (23 is the second
// eye pad of icon 14, 24 the second dark-circle pad of icon 18).
inline constexpr int kFirstTool = 8;
inline constexpr int kLastIcon = 22;
inline constexpr int kLastTool = 24;
inline constexpr int kToolSlots = kLastTool + 1;

// One hand tool. The members of a family differ only in these fields.
struct SpaTool {
    SpaFamily family;
    int icon;            // the panel icon the tool belongs to
    lumi::Vec2 slot;     // where its icon rests in the panel (icons only)
    lumi::Vec2 rest;     // where the hand tool lies while its group is shown
    bool restOffScreen;  // invisible until picked: parked instead of `rest`
    const char* image;   // null: "Spa_Use_tool_%d.png"
    const char* mask;    // masks: the image the mask layer takes
    bool fadesFaceDirt;  // the first shower washes the face dirt too
    bool mirrored;       // drawn flipped horizontally
    int padSlot;         // dark-circle pads: 0 for F1, 1 for F2; eye pads take either
};

// Row t describes tool t; rows below kFirstTool are unused.
const SpaTool& spaTool(int t);

// One panel change: the icons that enter, the hand tools that go to their rests (after
// `toolsDelay`), the hand tools that leave with the previous group's icons.
inline constexpr int kMaxGroupIcons = 3;
inline constexpr int kMaxGroupTools = 3;
struct SpaGroup {
    int step;
    int icons[kMaxGroupIcons];      // 0: none
    int handTools[kMaxGroupTools];  // 0: none
    float toolsDelay;
    int leavingTools[kMaxGroupTools];  // 0: none
    const char* prompt;                // the voice line that says what to do (last step: praise)
};
inline constexpr int kFirstStep = 3;
inline constexpr int kLastStep = 9;
// The group shown at `step` (3..9); step 9 has no icons.
const SpaGroup& spaGroup(int step);
