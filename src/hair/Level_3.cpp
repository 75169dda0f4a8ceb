/*
 * Supplies the data of style 3 and the factories for its scene. Comb strokes lead to finger
 * strokes 5 to 11, and entry 12 offers band 5. Its drop changes the hair and moves stroke_no to
 * 13, where a second run of finger strokes begins. Entry 19 offers band 6, whose drop readies the
 * spray and leaves stroke_no alone, so the table needs no entry 20.
 */
#include "hair/Level_3.hpp"

#include "app/SceneFactory.hpp"
#include "hair/CombStrokes.hpp"

using namespace lumi;

const HairStyleTable& Level_3::table() {
    using enum ArrowScale;
    // Both circles leave out the stroke, so they apply at whatever stroke the band is picked.
    // Stroke 5 names no scale and takes the second arrow as it stands, so arrow2Start matters
    // here. Stroke 12 keeps the finger as the tool, while stroke 19 drops it and parks the arrow
    // because no more finger strokes follow. Numbers must stay consecutive across a band that
    // advances the stroke: the drop at 12 looks for an entry 13.
    static const HairStyleTable style{
        .hairPattern = "hair 3_%d.png",
        .pageY = 0,
        .arrow2Start = MirrorX,
        .slideOffer = 0,
        .bands =
            {
                {.item = 5,
                 .circle = {{.place = {402, 510}}},
                 .drop = {.sound = "hair pin - rubber band - & spray touch_tap sound.mp3",
                          .changesHair = true,
                          .advancesStroke = true}},
                {.item = 6,
                 .circle = {{.place = {377, 494}}},
                 .drop = {.sound = "hair pin - rubber band - & spray touch_tap sound.mp3",
                          .changesHair = true,
                          .hint = true,
                          .readiesSpray = true}},
            },
        .strokes =
            {
                kCombStrokes[0],
                kCombStrokes[1],
                kCombStrokes[2],
                kCombStrokes[3],
                {.stroke = 5,
                 .arrow = StrokeArrow::Second,
                 .place = {367, 603},
                 .nextStage = true,
                 .returnComb = true,
                 .fingerStrokes = true},
                fingerAt(6, {458, 697}),
                fingerAt(7, {419, 681}, MirrorX),
                fingerAt(8, {474, 651}, Plain),
                fingerAt(9, {408, 660}, MirrorX),
                fingerAt(10, {488, 563}, Plain),
                fingerAt(11, {453, 504}, Plain),
                {.stroke = 12, .offer = 5, .step = 4, .hint = true},
                {.stroke = 13,
                 .arrow = StrokeArrow::Second,
                 .place = {256, 549},
                 .scale = MirrorX,
                 .fingerStrokes = true},
                fingerAt(14, {332, 635}, MirrorX),
                fingerAt(15, {334, 600}, Plain),
                fingerAt(16, {330, 695}, Plain),
                fingerAt(17, {205, 607}, MirrorX),
                fingerAt(18, {325, 445}, MirrorX),
                {.stroke = 19,
                 .nextStage = true,
                 .parkArrow2 = true,
                 .offer = 6,
                 .step = 5,
                 .hint = true,
                 .unlock = true,
                 .dropTool = true},
            },
        .pinPromptStrokes = {},
        .pinHints = {},
        .bandHintGesture = true,
        .bandHintToCircle = false,
        .bandCircle = {},
        .sprayHintStart = {690, 124},
    };
    return style;
}

Scene* Level_3::createScene() {
    return sceneWith<Level_3>();
}

Level_3* Level_3::create() {
    return initialisedOrNull(new Level_3());
}
