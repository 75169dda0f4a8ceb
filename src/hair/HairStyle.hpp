#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Types.hpp"

// Which stroke arrow a stroke-table entry places.
enum class StrokeArrow { None, First, Second };

// The scale an entry gives the second arrow: mirrored left-right, top-bottom, plain, or as it was.
enum class ArrowScale { Keep, Plain, MirrorX, MirrorY };

// One entry of a style's stroke table, run by `arrow_Effect` for its `stroke_no`.
struct StrokeEntry {
    int32_t stroke = 0;
    StrokeArrow arrow = StrokeArrow::None;
    lumi::Vec2 place{};
    ArrowScale scale = ArrowScale::Keep;
    bool rotate = false;  // the second arrow turns only where an entry names a rotation
    float rotation = 0;
    bool nextStage = false;
    bool parkArrow2 = false;
    bool hidePin = false;  // the black pin left on the hair goes
    int32_t offer = 0;     // item offered, 0 for none
    int32_t step = -1;     // new `step_no`, -1 to keep it
    bool returnComb = false;
    bool fingerStrokes = false;
    bool hint = false;
    bool unlock = false;
    bool dropTool = false;  // `tool_no` := 0
};

// Where the circle goes when a band or pin is picked; `stroke` 0 means at any stroke.
struct CirclePlace {
    int32_t stroke = 0;
    lumi::Vec2 place{};
};

// What a band or pin does when it is dropped on the circle.
struct BandDrop {
    const char* sound = nullptr;
    bool pinStays = false;        // the held image stays on the hair at the circle
    bool changesHair = false;     // `hair_frame` += 1 and the next hair image
    bool advancesStroke = false;  // `stroke_no` += 1 and the stroke table's next entry
    bool hint = false;
    bool readiesSpray = false;  // the spray is offered and its counter starts from 0
};

struct BandItem {
    int32_t item = 0;
    bool clickOnPick = false;
    std::vector<CirclePlace> circle;
    BandDrop drop;
};

// The hand hint of step 4 for one `stroke_no`: the circle's place and the hand's start point.
struct PinHint {
    int32_t stroke = 0;
    lumi::Vec2 circle{};
    lumi::Vec2 start{};
};

// Everything in which the three hair styles differ.
struct HairStyleTable {
    const char* hairPattern;  // formatted with `hair_frame`
    float pageY;              // the pages' height in the panel
    ArrowScale arrow2Start;   // the second arrow's scale when it is made
    int32_t slideOffer;       // offered with every panel slide of stages 4 to 7, 0 for none
    std::vector<BandItem> bands;
    std::vector<StrokeEntry> strokes;
    // Strokes at which the band prompt asks for the black pin instead.
    std::vector<int32_t> pinPromptStrokes;
    // Step 4's hint: by stroke (style 2), or one fixed gesture (style 3), or none (style 1).
    std::vector<PinHint> pinHints;
    bool bandHintGesture;
    // Step 5's hint points to the circle (style 1) or to a fixed point.
    bool bandHintToCircle;
    lumi::Vec2 bandCircle;  // where step 5's hint puts the circle (style 1)
    lumi::Vec2 sprayHintStart;
};

// The stroke table's entry for `stroke`, or null where the table has none.
const StrokeEntry* strokeEntry(const HairStyleTable& table, int32_t stroke);
// The style's band or pin with this item number, or null.
const BandItem* bandItem(const HairStyleTable& table, int32_t item);
