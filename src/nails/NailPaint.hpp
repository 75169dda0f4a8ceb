#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Types.hpp"

// Rules of the painting scenes that need no scene: the dot brush, the sticker drag and the
// sticker scale limits, and the shared palette and sticker lock.

// The colour rows of the hand (`color_Code2`) and the foot (`color_Code`): red, green, blue and
// two unused zeros; row r belongs to colour item r, rows 0 and 11 are never picked.
inline constexpr int kPaletteRows = 12;
extern int32_t color_Code2[kPaletteRows][5];
extern int32_t color_Code[kPaletteRows][5];

// One press at a time across stickers and sticker-panel buttons: 100 while one is held.
extern int32_t isAnyPopupOpen;

// Registers the palettes and the lock with the engine's inspection registry.
void registerNailPaintGlobals();

// The colour of item `item` of a palette; (0, 0, 0) for a row outside 1..10.
lumi::Color3B paletteColour(const int32_t (&palette)[kPaletteRows][5], int item);

// Where the dots of one brush segment from `previous` to `current` go: one every 3 units, the
// first 1 unit after `previous`, none at all for a segment of 3 units or less whose whole part
// leaves no room (2 < d < 3), none for d <= 2. Only the segment's start is tested against the
// nail rectangle (0, 0, `area`), exclusive on every edge.
std::vector<lumi::Vec2> brushStampPoints(lumi::Vec2 previous, lumi::Vec2 current, lumi::Size area);

// A dragged sticker floats 60 units above the finger, kept within x 80..690 and y 300..950.
lumi::Vec2 stickerDragPosition(lumi::Vec2 finger, float rx, float ry);

// Grow and shrink limits of a sticker's uniform scale, and the seconds a scale-to towards a
// limit takes from `scale` (the scale changes by 1/6 a second at design scale 1).
float stickerMaxScale(float rx, float ry);
float stickerMinScale(float rx, float ry);
float stickerScaleSeconds(float from, float to, float designScale);
