#pragma once

#include "platform/core/Types.hpp"

namespace lumi {
class Sprite;
}  // namespace lumi

// The pointing hand that shows a child what to touch next. Its anchor is the fingertip of
// "hand_indigation.png", so the tip lies on the point it shows.
namespace pointing {

// A hint the child has not acted on comes back after this long.
inline constexpr float kIdleSeconds = 6.0f;

// A hidden hand at the design scale, drawn above the scene (global z 500); the caller adds it.
lumi::Sprite* createHand();
// Forever: the tip rests on `from`, glides to `to` and rests there (layer coordinates).
void showDrag(lumi::Sprite* hand, lumi::Vec2 from, lumi::Vec2 to);
// Forever: the tip taps on `at`.
void showTap(lumi::Sprite* hand, lumi::Vec2 at);
void hide(lumi::Sprite* hand);

}  // namespace pointing
