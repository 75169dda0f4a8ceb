#pragma once

#include <cstdint>

#include "hair/HairStyle.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/Types.hpp"

// The hair salon's tools by item number (1 to kHairItemCount), and what the scene's three files
// (the build, the tools, the guidance) share.

inline constexpr int kCream = 1;
inline constexpr int kShower = 2;
inline constexpr int kComb = 3;
inline constexpr int kSpray = 7;
inline constexpr int kFirstFragrance = 8;
inline constexpr int kFirstFinish = 13;
// `tool_no` while the finger strokes along the second arrow are under way.
inline constexpr int kFingerStrokes = 100;

// Cream tags: the conditioner is on, then washed off; later the spray counts on.
inline constexpr int kCreamOn = 10;
inline constexpr int kCreamWashed = 100;
inline constexpr int kSprayDone = 255;

inline constexpr int kLastStage = 10;
inline constexpr int kSprayStage = 8;

// Seconds after a tool is put down mid-step, with no progress since, before its hint returns.
inline constexpr float kHintAgainDelay = 6.0f;

enum class HairToolKind {
    None,
    Cream,
    Shower,
    Comb,
    BandSlot,  // a band or pin where the style's table has one, else an icon that does nothing
    Spray,
    Fragrance,
    Finish,
};

// One item of the panel. The tools of a kind differ only in these fields.
struct HairTool {
    HairToolKind kind;
    int page;          // the panel page its icon rests on
    lumi::Vec2 place;  // where on the page (raw)
    int32_t step;      // the guidance step the tool finishes, -1 for none
};

// Row i describes item i; any other number (0, kFingerStrokes) is a row of kind None.
const HairTool& hairTool(int i);

// The second arrow's scale, by the design ratios.
void applyScale(lumi::Node* arrow, ArrowScale scale);

// Opacity 255 marks a panel item that can be taken, 150 one that cannot. One that cannot is greyed
// too, so that a band not offered does not look like the one the hand points at.
void offer(lumi::Node* item, bool offered);

inline void play(const char* file, bool loop = false) {
    lumi::AudioEngine::instance().playEffect(file, loop);
}

inline void stopAndHide(lumi::Node* node) {
    node->stopAllActions();
    node->setVisible(false);
}
