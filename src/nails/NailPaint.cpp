/*
 * Computes brush dots, sticker positions, scale limits and scaling times from the arguments alone,
 * so none of these functions keeps anything between calls. The state held here is the two palettes
 * and the press lock.
 */
#include "nails/NailPaint.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Inspection.hpp"

int32_t color_Code2[kPaletteRows][5] = {
    {0, 0, 0, 0, 0},     {255, 0, 90, 0, 0},  {255, 0, 5, 0, 0},    {255, 30, 200, 0, 0},
    {96, 0, 255, 0, 0},  {0, 54, 255, 0, 0},  {0, 198, 255, 0, 0},  {42, 255, 0, 0, 0},
    {255, 240, 0, 0, 0}, {255, 114, 0, 0, 0}, {158, 233, 13, 0, 0}, {0, 0, 0, 0, 0},
};
int32_t color_Code[kPaletteRows][5] = {
    {0, 0, 0, 0, 0},     {255, 0, 90, 0, 0},  {255, 0, 5, 0, 0},    {255, 30, 200, 0, 0},
    {96, 0, 255, 0, 0},  {0, 54, 255, 0, 0},  {0, 198, 255, 0, 0},  {42, 255, 0, 0, 0},
    {255, 240, 0, 0, 0}, {255, 114, 0, 0, 0}, {158, 233, 13, 0, 0}, {0, 0, 0, 0, 0},
};
int32_t isAnyPopupOpen = 0;

namespace {

nlohmann::json rows(const int32_t (&palette)[kPaletteRows][5]) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& row : palette)
        out.push_back(std::vector<int32_t>(std::begin(row), std::end(row)));
    return out;
}

}  // namespace

void registerNailPaintGlobals() {
    auto& inspect = lumi::Inspection::instance();
    inspect.add("color_Code2", [] { return rows(color_Code2); });
    inspect.add("color_Code", [] { return rows(color_Code); });
    inspect.add("isAnyPopupOpen", [] { return isAnyPopupOpen; });
}

// Clamping comes before the narrowing to uint8_t, so a stored 300 becomes 255 instead of wrapping
// to 44.
lumi::Color3B paletteColour(const int32_t (&palette)[kPaletteRows][5], int item) {
    if (item < 1 || item > 10) return {0, 0, 0};
    auto channel = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    return {channel(palette[item][0]), channel(palette[item][1]), channel(palette[item][2])};
}

std::vector<lumi::Vec2> brushStampPoints(lumi::Vec2 previous, lumi::Vec2 current, lumi::Size area) {
    std::vector<lumi::Vec2> points;
    const float dx = current.x - previous.x, dy = current.y - previous.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const bool inside =
        previous.x > 0 && previous.x < area.width && previous.y > 0 && previous.y < area.height;
    // The finite test protects the cast below, since an infinite distance has no int64_t value.
    if (!(d > 2) || !inside || !std::isfinite(d)) return points;
    const auto n = static_cast<int64_t>(d);
    // For d = 10, i takes 1, 4 and 7 and stops because 9 < 8 fails; for d = 2.5, n is 2 and no dot
    // results.
    for (int64_t i = 1; i - 1 < n - 2; i += 3) {
        const float f = static_cast<float>(i) / d;
        points.push_back({previous.x + dx * f, previous.y + dy * f});
    }
    return points;
}

// The lift is added after the clamp: with ry = 1, a finger at y 100 is held at 240 and the sticker
// sits at 300.
lumi::Vec2 stickerDragPosition(lumi::Vec2 finger, float rx, float ry) {
    return {std::clamp(finger.x, 80 * rx, 690 * rx),
            std::clamp(finger.y, 240 * ry, 890 * ry) + 60 * ry};
}

// One uniform scale has to serve both axes, so the two screen factors are averaged: 1.5 when both
// are 1.
float stickerMaxScale(float rx, float ry) {
    return (rx + ry) * 1.5f * 0.5f;
}

float stickerMinScale(float rx, float ry) {
    return (rx + ry) * 0.75f * 0.5f;
}

// Growing and shrinking take the same time for the same distance: 1.0 to 1.5 lasts 3 seconds at
// design scale 1.
float stickerScaleSeconds(float from, float to, float designScale) {
    return std::abs(to - from) * 6 * designScale;
}
