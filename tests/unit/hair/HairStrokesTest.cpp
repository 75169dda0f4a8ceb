/*
 * Checks how a stroke along an arrow advances through its three checkpoints, and whether the style
 * tables add up. The first test feeds advanceCheckpoints one state and one event at a time and
 * compares the changed tags and the returned step. The second walks each table and counts hair
 * images, so a stroke or band added to a table also changes the last image expected here.
 */
#include <gtest/gtest.h>

#include "hair/HairStrokes.hpp"
#include "hair/HairStyle.hpp"
#include "hair/Level_1.hpp"
#include "hair/Level_2.hpp"
#include "hair/Level_3.hpp"

namespace {

constexpr int32_t O = kCheckpointOpen;
constexpr int32_t P = kCheckpointPassed;

TEST(HairStrokes, CheckpointsPassInOrderOnePerEventForTheFingerSeveralForTheComb) {
    struct Case {
        const char* name;
        CheckpointTags before;
        bool onArrow;
        std::array<bool, 3> meets;
        StrokeTool tool;
        CheckpointTags after;
        // Marks the event that passes the first checkpoint; passing the second or third leaves it
        // false.
        bool startPassed;
        // True once a checkpoint is reached on the arrow, even if none can be passed.
        bool examined;
    };
    // The first two rows differ only in the tool: the comb goes from O, O, O to P, P, O, the
    // finger stops at P, O, O. Neither may skip a checkpoint, so reaching only the third leaves
    // all three open.
    const Case cases[] = {
        {"comb reaches two at once",
         {O, O, O},
         true,
         {true, true, false},
         StrokeTool::Comb,
         {P, P, O},
         true,
         true},
        {"finger reaches two, passes one",
         {O, O, O},
         true,
         {true, true, false},
         StrokeTool::Finger,
         {P, O, O},
         true,
         true},
        {"finger passes the next one",
         {P, O, O},
         true,
         {true, true, false},
         StrokeTool::Finger,
         {P, P, O},
         false,
         true},
        {"the last one only after the second",
         {O, O, O},
         true,
         {false, false, true},
         StrokeTool::Comb,
         {O, O, O},
         false,
         true},
        {"a finger stuck on an unpassable one passes nothing",
         {O, O, O},
         true,
         {false, true, true},
         StrokeTool::Finger,
         {O, O, O},
         false,
         true},
        {"the comb completes a stroke",
         {P, P, O},
         true,
         {false, true, true},
         StrokeTool::Comb,
         {P, P, P},
         false,
         true},
        {"off the arrow, progress is lost",
         {P, P, O},
         false,
         {true, true, true},
         StrokeTool::Comb,
         {O, O, O},
         false,
         false},
        {"nothing reached",
         {P, O, O},
         true,
         {false, false, false},
         StrokeTool::Finger,
         {P, O, O},
         false,
         false},
    };
    for (const Case& c : cases) {
        // A copy, because advanceCheckpoints changes the tags in place.
        CheckpointTags tags = c.before;
        StrokeStep step = advanceCheckpoints(tags, c.onArrow, c.meets, c.tool);
        EXPECT_EQ(tags, c.after) << c.name;
        EXPECT_EQ(step.startPassed, c.startPassed) << c.name;
        EXPECT_EQ(step.examined, c.examined) << c.name;
    }
    EXPECT_TRUE(strokeComplete({P, P, P}));
    EXPECT_FALSE(strokeComplete({P, P, O}));
}

TEST(HairStrokes, StyleTablesLeadEachStyleToItsLastHairImage) {
    struct Style {
        const char* name;
        const HairStyleTable& table;
        int lastHair;
    };
    const Style styles[] = {{"Level_1", Level_1::table(), 12},
                            {"Level_2", Level_2::table(), 20},
                            {"Level_3", Level_3::table(), 20}};
    for (const Style& s : styles) {
        // Hair 1, one image per stroke along an arrow, one per band that changes the hair.
        int hair = 1;
        // The comparison counts as 1 or 0, so strokes without an arrow add no image.
        for (const StrokeEntry& e : s.table.strokes)
            hair += e.arrow != StrokeArrow::None;
        // A band that changes the hair adds one image per place in its circle, so two places add
        // 2.
        for (const BandItem& b : s.table.bands)
            hair += b.drop.changesHair ? int(b.circle.size()) : 0;
        EXPECT_EQ(hair, s.lastHair) << s.name;
        // Strokes 1 to 4 follow the first arrow in each style. The number 99 is in no table, and
        // the lookup answers it with nullptr.
        for (int stroke = 1; stroke <= 4; ++stroke)
            EXPECT_EQ(strokeEntry(s.table, stroke)->arrow, StrokeArrow::First) << s.name;
        EXPECT_EQ(strokeEntry(s.table, 99), nullptr);
    }
    // Only these two styles are held to the rule that a stroke on the second arrow does not
    // rotate.
    for (const HairStyleTable* t : {&Level_2::table(), &Level_3::table()})
        for (const StrokeEntry& e : t->strokes)
            EXPECT_FALSE(e.arrow == StrokeArrow::Second && e.rotate) << "stroke " << e.stroke;

    const BandItem* pin = bandItem(Level_2::table(), 4);
    // Asserted and not just expected, since the following lines read through the pointer.
    ASSERT_NE(pin, nullptr);
    ASSERT_EQ(pin->circle.size(), 2u);
    for (const CirclePlace& c : pin->circle) {
        EXPECT_EQ(c.place.x, 358);
        EXPECT_EQ(c.place.y, 676);
    }
    EXPECT_EQ(bandItem(Level_1::table(), 5), nullptr) << "style 1 uses only item 6";
}

}  // namespace
