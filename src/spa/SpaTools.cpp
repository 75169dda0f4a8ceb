/*
 * Holds the fixed tables that the spa scene reads: one row for each tool number and one for each
 * step. Small makers fill the tool rows at compile time, starting from onPanel and changing what
 * their family needs. Rows are found by position, so their order is part of the data. The two
 * lookups check the range and return references into the tables.
 */
#include "spa/SpaTools.hpp"

#include <iterator>

namespace {

using lumi::Vec2;

// One maker a family: the members of a family differ only in these arguments.
constexpr SpaTool onPanel(SpaFamily family, int t, Vec2 slot) {
    // Clears every field first, so what a maker does not set stays null, false or 0; a null image,
    // for instance, selects the numbered file name.
    SpaTool tool{};
    tool.family = family;
    tool.icon = t;
    tool.slot = slot;
    // The default for tools that stay out of sight until picked. The mask and pad makers turn it
    // off because their hand tools lie visible on the panel.
    tool.restOffScreen = true;
    return tool;
}

constexpr SpaTool mask(int t, Vec2 slot, Vec2 rest, const char* image) {
    SpaTool tool = onPanel(SpaFamily::Mask, t, slot);
    tool.rest = rest;
    tool.restOffScreen = false;
    tool.mask = image;
    return tool;
}

// Only row 9 passes true for fadesFaceDirt; showers 12 and 21 pass false.
constexpr SpaTool shower(int t, Vec2 slot, bool fadesFaceDirt) {
    SpaTool tool = onPanel(SpaFamily::Shower, t, slot);
    tool.fadesFaceDirt = fadesFaceDirt;
    return tool;
}

constexpr SpaTool pad(SpaFamily family, int t, Vec2 slot, Vec2 rest, int padSlot) {
    SpaTool tool = onPanel(family, t, slot);
    tool.rest = rest;
    tool.restOffScreen = false;
    tool.padSlot = padSlot;
    return tool;
}

// The second piece of a pad belongs to the first one's icon and has no icon of its own.
constexpr SpaTool secondPiece(SpaTool first, Vec2 rest, const char* image, bool mirrored,
                              int padSlot) {
    // Works on a copy, so the first piece is unchanged. Family and icon number carry over, which
    // is how tool 23 leads back to icon 14.
    first.slot = {};
    first.rest = rest;
    first.image = image;
    first.mirrored = mirrored;
    first.padSlot = padSlot;
    return first;
}

using F = SpaFamily;

constexpr Vec2 kShowerSlot{380, 117};
constexpr Vec2 kWiperSlot{644, 90};

// Named because each is used twice: as its own row and as the base of its second piece.
constexpr SpaTool kEyePad = pad(F::EyePad, 14, {376, 93}, {343, 137}, 0);
constexpr SpaTool kDarkCirclePad = pad(F::DarkCirclePad, 18, {390, 90}, {354, 110}, 1);

// The eight empty rows make index and tool number agree, so mask 8 sits at index 8. A row added or
// removed in the middle would shift those after it.
constexpr SpaTool kTools[kToolSlots] = {
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    mask(8, {80, 150}, {138, 98}, "shop_Mask.png"),
    shower(9, kShowerSlot, true),
    onPanel(F::Wiper, 10, kWiperSlot),
    mask(11, {108, 130}, {128, 140}, "Pink_Mask.png"),
    shower(12, kShowerSlot, false),
    onPanel(F::Wiper, 13, kWiperSlot),
    kEyePad,
    onPanel(F::Steamer, 15, {160, 170}),
    onPanel(F::PimpleRemover, 16, {530, 95}),
    onPanel(F::Tweezers, 17, {124, 96}),
    kDarkCirclePad,
    onPanel(F::CentrePad, 19, {656, 143}),
    mask(20, {108, 130}, {140, 111}, "Blue_Mask.png"),
    shower(21, kShowerSlot, false),
    onPanel(F::Wiper, 22, kWiperSlot),
    secondPiece(kEyePad, {408, 127}, "Spa_Use_tool_14_1.png", false, 0),
    secondPiece(kDarkCirclePad, {410, 110}, "Spa_Use_tool_18_1.png", true, 0),
};

// clang-format off
constexpr SpaGroup kGroups[] = {
    {.step = 3, .icons = {8, 9, 10}, .handTools = {8}, .toolsDelay = 0.7f, .leavingTools = {}, .prompt = "spa face mask.mp3"},
    {.step = 4, .icons = {11, 12, 13}, .handTools = {11}, .toolsDelay = 0.7f, .leavingTools = {8, 9, 10}, .prompt = "spa pink mask.mp3"},
    {.step = 5, .icons = {14}, .handTools = {14, 23}, .toolsDelay = 0.7f, .leavingTools = {11, 12, 13}, .prompt = "spa cucumbers.mp3"},
    {.step = 6, .icons = {15, 16}, .handTools = {}, .toolsDelay = 0, .leavingTools = {14, 23}, .prompt = "spa steam.mp3"},
    {.step = 7, .icons = {17, 18, 19}, .handTools = {18, 24}, .toolsDelay = 1.4f, .leavingTools = {}, .prompt = "spa pads.mp3"},
    {.step = 8, .icons = {20, 21, 22}, .handTools = {20}, .toolsDelay = 0.7f, .leavingTools = {18, 24}, .prompt = "spa blue mask.mp3"},
    {.step = 9, .icons = {}, .handTools = {}, .toolsDelay = 0, .leavingTools = {20}, .prompt = "spa so fresh.mp3"},
};
// clang-format on

}  // namespace

// An unknown number gets the empty row, whose family reads as Mask, the first enum value. Callers
// must therefore test for tool 0 themselves, as the touch code does.
const SpaTool& spaTool(int t) {
    if (t < kFirstTool || t > kLastTool) return kTools[0];
    return kTools[t];
}

const SpaGroup& spaGroup(int step) {
    // Steps outside 3..9 get the last group, which has no icons or hand tools to bring in.
    if (step < kFirstStep || step > kLastStep) return kGroups[std::size(kGroups) - 1];
    // Step 3 is index 0 and step 9 is index 6, so the groups must stay in step order without gaps.
    return kGroups[step - kFirstStep];
}
