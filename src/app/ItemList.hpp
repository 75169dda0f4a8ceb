#pragma once

#include <cstdint>

#include "platform/core/Types.hpp"

namespace lumi {
class Node;
class ScrollView;
class Sprite;
}  // namespace lumi

// One category's items in a vertical scroll view on a side panel, as the painting, decoration,
// makeup and dress-up scenes show them. Positions and sizes are raw, in the panel's node space.
struct ItemList {
    static constexpr int kCapacity = 15;
    static constexpr lumi::Size kView{140, 620};
    static constexpr lumi::Vec2 kShown{10, 60};
    static constexpr lumi::Vec2 kWaiting{760, 60};  // built out of view
    static constexpr lumi::Vec2 kAway{800, 60};     // sent out of view by a category switch
    static constexpr float kGap = 40;

    lumi::ScrollView* view = nullptr;
    lumi::Sprite* items[kCapacity] = {};
    int32_t count = 0;

    // Items `pattern` with `category` and i = 1 to `count` (at most kCapacity), stacked upwards
    // from the bottom at x `itemX` with `gap` between them, showing the top end, out of view.
    void build(lumi::Node* panel, const char* pattern, int category, int32_t itemCount, float itemX,
               float gap = kGap);
    // Into view: the top end first, then gliding down to the first items over 2 s.
    void show();
    void sendAway();
    // Whether `location` (a touch in the world) lies in the list's view.
    bool contains(lumi::Vec2 location) const;
    // The number of the item under `location`, never `skip`; 0 for none.
    int32_t itemAt(lumi::Vec2 location, int32_t skip = 0) const;
    // The item a touch from `down` to `up` (any one space) taps, ending at `location` in the
    // world: only a tap inside the view picks, and never item `skip`. 0 for none.
    int32_t tapped(lumi::Vec2 down, lumi::Vec2 up, lumi::Vec2 location, int32_t skip = 0) const;
};
