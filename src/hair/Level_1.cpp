/*
 * Supplies the data of style 1 and the factories for its scene. After the four shared comb
 * strokes, entry 5 offers band 6 and sets step 5. Dropping the band moves hair_frame and stroke_no
 * on by one, so entry 6 starts the finger strokes, which last through 11. Entry 12 then offers
 * item 7 and sets step 6.
 */
#include "hair/Level_1.hpp"

#include "app/SceneFactory.hpp"
#include "hair/CombStrokes.hpp"

using namespace lumi;

// Static, so the constructor can call it to feed the base class before any part of the object
// exists.
const HairStyleTable& Level_1::table() {
    // Built on the first call and kept until the program ends, which the scene's stored reference
    // relies on. The point {373, 682} stands both in the band's circle and in bandCircle, so move
    // them together. A rotation stays until an entry names another: strokes 7 and 8 set 120 and
    // 100, and stroke 9 names 0 to turn the arrow upright again.
    static const HairStyleTable style{
        .hairPattern = "hair 1_%d.png",
        .pageY = 1,
        .arrow2Start = ArrowScale::MirrorX,
        .slideOffer = 6,
        .bands = {{.item = 6,
                   .circle = {{.place = {373, 682}}},
                   .drop = {.sound = "hair pin - rubber band - & spray touch_tap sound.mp3",
                            .changesHair = true,
                            .advancesStroke = true,
                            .hint = true}}},
        .strokes =
            {
                kCombStrokes[0],
                kCombStrokes[1],
                kCombStrokes[2],
                kCombStrokes[3],
                {.stroke = 5,
                 .nextStage = true,
                 .parkArrow2 = true,
                 .offer = 6,
                 .step = 5,
                 .returnComb = true,
                 .hint = true,
                 .unlock = true,
                 .dropTool = true},
                {.stroke = 6,
                 .arrow = StrokeArrow::Second,
                 .place = {335, 691},
                 .scale = ArrowScale::MirrorY,
                 .fingerStrokes = true},
                {.stroke = 7,
                 .arrow = StrokeArrow::Second,
                 .place = {362, 690},
                 .scale = ArrowScale::MirrorY,
                 .rotate = true,
                 .rotation = 120},
                {.stroke = 8,
                 .arrow = StrokeArrow::Second,
                 .place = {444, 551},
                 .scale = ArrowScale::MirrorY,
                 .rotate = true,
                 .rotation = 100},
                {.stroke = 9,
                 .arrow = StrokeArrow::Second,
                 .place = {291, 529},
                 .scale = ArrowScale::MirrorY,
                 .rotate = true,
                 .rotation = 0},
                fingerAt(10, {384, 467}, ArrowScale::Plain),
                fingerAt(11, {331, 715}, ArrowScale::MirrorX),
                {.stroke = 12, .offer = 7, .step = 6, .hint = true, .dropTool = true},
            },
        .pinPromptStrokes = {},
        .pinHints = {},
        .bandHintGesture = false,
        .bandHintToCircle = true,
        .bandCircle = {373, 682},
        .sprayHintStart = {367, 682},
    };
    return style;
}

Scene* Level_1::createScene() {
    return sceneWith<Level_1>();
}

Level_1* Level_1::create() {
    return initialisedOrNull(new Level_1());
}
