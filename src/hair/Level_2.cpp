/*
 * Supplies the data of style 2 and the factories for its scene. Finger strokes alternate with
 * stops at 6 and 8 for band 5 and at 14 and 20 for pin 4. A stop places no arrow; the drop adds 1
 * to stroke_no, and the entry that this reaches places the next one. Neither drop changes the hair
 * image here. Entry 24 removes the pin that stayed on the hair, offers item 7 and sets step 6.
 */
#include "hair/Level_2.hpp"

#include "app/SceneFactory.hpp"
#include "hair/CombStrokes.hpp"

using namespace lumi;

namespace {

// Shared by the pin's circle and its hint, so the hand points to the place where the pin has to be
// dropped.
constexpr Vec2 kPinCircle{358, 676};

// The black pin goes in at strokes 14 and 20, both times to the same place.
constexpr StrokeEntry pinStop(int32_t stroke) {
    // Clears the finger tool and parks the second arrow, so the entry after the stop must set both
    // up again. For example, dropping the pin at 14 leads to 15, which places the arrow and turns
    // fingerStrokes back on.
    return {.stroke = stroke,
            .nextStage = true,
            .parkArrow2 = true,
            .offer = 4,
            .step = 4,
            .hint = true,
            .unlock = true,
            .dropTool = true};
}

// A rubber band is offered while the finger is still the tool.
constexpr StrokeEntry bandStop(int32_t stroke) {
    // Leaves tool_no, the arrow and the stage as they are, unlike pinStop. Where the stage has to
    // move on, the following entry does it, as stroke 7 does after the band at 6.
    return {.stroke = stroke, .offer = 5, .step = 4, .hint = true};
}

}  // namespace

const HairStyleTable& Level_2::table() {
    using enum ArrowScale;
    // The circle of band 5 depends on the stroke: {494, 797} at 6 and {245, 790} at 8. The same
    // points are repeated in pinHints, so change both lists together or the hint and the drop
    // place will differ. Stroke 9 names no scale and so keeps the plain one set at 7. The strokes
    // in pinPromptStrokes have to match the two pinStop entries, since they switch the prompt from
    // band to pin.
    static const HairStyleTable style{
        .hairPattern = "hair 2_%d.png",
        .pageY = 1,
        .arrow2Start = Plain,
        .slideOffer = 0,
        .bands =
            {
                {.item = 5,
                 .clickOnPick = true,
                 .circle = {{.stroke = 6, .place = {494, 797}}, {.stroke = 8, .place = {245, 790}}},
                 .drop = {.sound = "rubber band drag on hair.mp3", .advancesStroke = true}},
                {.item = 4,
                 .circle = {{.stroke = 14, .place = kPinCircle},
                            {.stroke = 20, .place = kPinCircle}},
                 .drop = {.sound = "black clip hair pin drag sound.mp3",
                          .pinStays = true,
                          .advancesStroke = true}},
            },
        .strokes =
            {
                kCombStrokes[0],
                kCombStrokes[1],
                kCombStrokes[2],
                kCombStrokes[3],
                {.stroke = 5,
                 .arrow = StrokeArrow::Second,
                 .place = {468, 753},
                 .scale = MirrorX,
                 .nextStage = true,
                 .returnComb = true,
                 .fingerStrokes = true},
                bandStop(6),
                {.stroke = 7,
                 .arrow = StrokeArrow::Second,
                 .place = {291, 732},
                 .scale = Plain,
                 .nextStage = true,
                 .fingerStrokes = true},
                bandStop(8),
                {.stroke = 9,
                 .arrow = StrokeArrow::Second,
                 .place = {458, 697},
                 .fingerStrokes = true},
                fingerAt(10, {419, 681}, MirrorX),
                fingerAt(11, {522, 664}, Plain),
                fingerAt(12, {398, 634}, MirrorX),
                fingerAt(13, {401, 622}, Plain),
                pinStop(14),
                {.stroke = 15,
                 .arrow = StrokeArrow::Second,
                 .place = {251, 705},
                 .scale = MirrorX,
                 .fingerStrokes = true},
                fingerAt(16, {298, 594}, MirrorX),
                fingerAt(17, {276, 712}, Plain),
                fingerAt(18, {222, 686}, MirrorX),
                fingerAt(19, {334, 700}, MirrorX),
                pinStop(20),
                {.stroke = 21,
                 .arrow = StrokeArrow::Second,
                 .place = {512, 623},
                 .scale = MirrorX,
                 .fingerStrokes = true},
                fingerAt(22, {264, 625}, Plain),
                fingerAt(23, {347, 571}, Plain),
                {.stroke = 24,
                 .hidePin = true,
                 .offer = 7,
                 .step = 6,
                 .hint = true,
                 .dropTool = true},
            },
        .pinPromptStrokes = {14, 20},
        .pinHints =
            {
                {.stroke = 6, .circle = {494, 797}, .start = {297, 61}},
                {.stroke = 8, .circle = {245, 790}, .start = {297, 61}},
                {.stroke = 14, .circle = kPinCircle, .start = {99, 61}},
                {.stroke = 20, .circle = kPinCircle, .start = {99, 61}},
            },
        .bandHintGesture = false,
        .bandHintToCircle = false,
        .bandCircle = {},
        .sprayHintStart = {690, 124},
    };
    return style;
}

Scene* Level_2::createScene() {
    return sceneWith<Level_2>();
}

Level_2* Level_2::create() {
    // The constructor is private, so the object has to be created inside a member such as this
    // one.
    return initialisedOrNull(new Level_2());
}
