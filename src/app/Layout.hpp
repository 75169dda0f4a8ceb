#pragma once

#include <string>

#include "platform/core/Types.hpp"

namespace lumi {
class Node;
class Action;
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

// A tapped button's reaction: down to 0.9 of the ratios and back, 0.2 s each.
lumi::Action* pressBounce();
// Moves an unused node far off screen; it stays in the tree.
void park(lumi::Node* node);
// A category or chooser button's endless pulse between its scale and `factor` of it.
lumi::Action* pulse(float baseScale, float factor);

// printf-style formatting of a name pattern such as "Main_Level_%d.png".
std::string format(const char* pattern, int value);
std::string format(const char* pattern, int a, int b);

}  // namespace layout
