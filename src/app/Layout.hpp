#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Types.hpp"

namespace lumi {
class Node;
class Sprite;
class Action;
class ParticleSystem;
class Touch;
}  // namespace lumi

// The layout convention every scene follows, resting on `screenSize`.
namespace layout {

// Horizontal and vertical design ratios (both 1 for the portrait 768 x 1024 layout).
float rx();
float ry();
// The uniform design scale of nearly every sprite.
float scale();
// A design point placed by the ratios.
lumi::Vec2 point(float x, float y);
lumi::Vec2 point(lumi::Vec2 design);
// A node scaled by the design ratios (rx, ry) and placed at the design point `at`.
void place(lumi::Node* node, lumi::Vec2 at);
// A picture placed so, added to `parent` at `z`.
lumi::Sprite* addPicture(lumi::Node* parent, const std::string& image, lumi::Vec2 at, int z = 0);

// A tapped button's reaction: down to 0.9 of the ratios and back, 0.2 s each.
lumi::Action* pressBounce();
// A tapped panel button's wobble: squashed across, then along, then back to the design scale,
// `stepSeconds` each.
lumi::Action* jelly(float stepSeconds);
// A point far off screen (not scaled) from two draws of the random source.
lumi::Vec2 parkedPoint(uint32_t r1, uint32_t r2);
// The same, drawing the two numbers.
lumi::Vec2 parkedPoint();
// Moves an unused node far off screen; it stays in the tree.
void park(lumi::Node* node);
// A category or chooser button's endless pulse between its scale and `factor` of it.
lumi::Action* pulse(float baseScale, float factor);
// The same pulse, starting after `delay` seconds.
lumi::Action* pulseAfter(float delay, float baseScale, float factor);

// The burst that marks a finished item: `plist` at the screen's centre at the design scale,
// stopped until reset and drawn above everything (global z 2000). The caller adds it.
lumi::ParticleSystem* completionBurst(const char* plist);

// Whether the node runs no action: a button still bouncing or a page still sliding takes no tap.
bool idle(const lumi::Node* node);
// Whether `point`, in the space of the node's parent, lies in the node's bounding box.
bool hits(const lumi::Node* node, lumi::Vec2 point);
// Whether the bounding boxes of two nodes of one parent overlap.
bool overlaps(const lumi::Node* a, const lumi::Node* b);
// The last touch of an event, in the layer's node space.
lumi::Vec2 lastTouchIn(const lumi::Node* layer, const std::vector<lumi::Touch*>& touches);
// Whether the touch lies on the node's own rectangle (0, 0, width, height) in its node space.
bool touchHits(const lumi::Node* node, const lumi::Touch* touch);
// A finger that travels this far or more between down and up was dragging, not tapping.
inline constexpr float kTapSlop = 10;
bool isTap(lumi::Vec2 down, lumi::Vec2 up);

// printf-style formatting of a name pattern such as "Main_Level_%d.png".
std::string format(const char* pattern, int value);
std::string format(const char* pattern, int a, int b);

}  // namespace layout
