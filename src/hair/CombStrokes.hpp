#pragma once

#include "hair/HairStyle.hpp"

// The four comb strokes along the first arrow, the same in every style.
inline constexpr StrokeEntry kCombStrokes[4] = {
    {.stroke = 1, .arrow = StrokeArrow::First, .place = {245, 480}},
    {.stroke = 2, .arrow = StrokeArrow::First, .place = {345, 480}},
    {.stroke = 3, .arrow = StrokeArrow::First, .place = {445, 480}},
    {.stroke = 4, .arrow = StrokeArrow::First, .place = {480, 480}},
};

// A finger stroke along the second arrow at `place`.
constexpr StrokeEntry fingerAt(int32_t stroke, lumi::Vec2 place,
                               ArrowScale scale = ArrowScale::Keep) {
    return {.stroke = stroke, .arrow = StrokeArrow::Second, .place = place, .scale = scale};
}
