/*
 * Pins the numeric rules of the spa game: where a tool sits relative to the finger, how opacity
 * changes with each move, where drops lie and which icons a step shows. The rules are called
 * directly with plain values, so no stage or scene is needed and the tests do not depend on each
 * other. Expected values are mostly literal numbers, so a change in tuning has to be made here as
 * well.
 */
#include <gtest/gtest.h>

#include "app/Layout.hpp"
#include "spa/SpaRules.hpp"
#include "spa/SpaTools.hpp"

using namespace lumi;

namespace {

TEST(SpaRulesTest, ProbeAndHandToolFollowTheFingerWithEachFamilysOffset) {
    struct Case {
        SpaFamily family;
        Vec2 probe;
        float scaleFactor;
        Vec2 hand;
    };
    const Vec2 finger{300, 400};
    const Case cases[] = {
        {SpaFamily::Mask, {300, 400}, 0.2f, {300, 400}},
        {SpaFamily::Shower, {175, 401}, 0, {300, 400}},
        {SpaFamily::Steamer, {300, 550}, 0.2f, {300, 400}},
        {SpaFamily::PimpleRemover, {215, 460}, 0.1f, {300, 400}},
        {SpaFamily::Tweezers, {180, 395}, 0.1f, {260, 401}},
        {SpaFamily::EyePad, {300, 400}, 0.1f, {300, 400}},
        {SpaFamily::DarkCirclePad, {300, 400}, 0.1f, {300, 400}},
        {SpaFamily::CentrePad, {300, 400}, 0.1f, {300, 400}},
    };
    for (const Case& c : cases) {
        const ProbePlacement probe = probePlacement(c.family, finger, 1, 1);
        EXPECT_TRUE(probe.moves) << int(c.family);
        EXPECT_EQ(probe.position, c.probe) << int(c.family);
        EXPECT_FLOAT_EQ(probe.scaleFactor, c.scaleFactor) << int(c.family);
        EXPECT_EQ(handToolPosition(c.family, finger, 1, 1), c.hand) << int(c.family);
    }
    // The wiper has no row in the table because the loop requires a probe that moves.
    EXPECT_FALSE(probePlacement(SpaFamily::Wiper, finger, 1, 1).moves);
    // The pimple remover and the tweezers scale the finger's y and add a raw offset.
    EXPECT_EQ(probePlacement(SpaFamily::Tweezers, finger, 0.5f, 2).position, (Vec2{240, 795}));
}

TEST(SpaRulesTest, EachFamilyChangesItsOpacityStepByStepToItsLimit) {
    struct Case {
        OpacityStep (*rule)(uint8_t);
        uint8_t from;
        OpacityStep to;
    };
    // Rows sit on both sides of each limit. The mask jumps from 250 to 255 as it finishes and the
    // drop from 15 to 0, while washing stays at 5. Plucking takes 10 a move, so 6 must stop at 0
    // instead of wrapping round in the unsigned byte.
    const Case cases[] = {
        {maskRub, 0, {1, false}},      {maskRub, 249, {250, false}},
        {maskRub, 250, {255, true}},   {washDown, 255, {254, false}},
        {washDown, 6, {5, false}},     {washDown, 5, {5, true}},
        {wipeDrop, 255, {252, false}}, {wipeDrop, 18, {15, false}},
        {wipeDrop, 15, {0, true}},     {pluckEyebrow, 255, {245, false}},
        {pluckEyebrow, 6, {0, false}}, {pluckEyebrow, 5, {5, true}},
    };
    for (const Case& c : cases) {
        const OpacityStep step = c.rule(c.from);
        EXPECT_EQ(step.opacity, c.to.opacity) << int(c.from);
        EXPECT_EQ(step.finished, c.to.finished) << int(c.from);
    }
}

TEST(SpaRulesTest, TreatmentsTakeTheNumberOfMovesTheGameIsTunedFor) {
    auto movesUntilDone = [](OpacityStep (*rule)(uint8_t), uint8_t opacity) {
        int moves = 0;
        // The cap keeps a rule that never finishes from hanging the test. The finishing move is
        // counted too.
        for (bool done = false; !done && moves < 1000; ++moves) {
            const OpacityStep step = rule(opacity);
            opacity = step.opacity;
            done = step.finished;
        }
        return moves;
    };
    // 250 steps of 1 and the finishing move make 251; a drop takes (255 - 15) / 3 = 80 moves and
    // one more.
    EXPECT_EQ(movesUntilDone(maskRub, 0), 251);
    EXPECT_EQ(movesUntilDone(maskRub, 5), 246);  // the later masks start where a shower left off
    EXPECT_EQ(movesUntilDone(washDown, 255), 251);
    EXPECT_EQ(movesUntilDone(wipeDrop, 255), 81);
    EXPECT_EQ(movesUntilDone(pluckEyebrow, 255), 26);
}

TEST(SpaRulesTest, DropsSitThreeToASpotOnTheFirstEightSpotsAndTwoOnTheLast) {
    int perSpot[kDropSpotCount] = {};
    const Vec2 spots[kDropSpotCount] = {{174, 467}, {206, 538}, {270, 469}, {460, 467}, {460, 562},
                                        {336, 424}, {272, 753}, {376, 742}, {475, 752}, {372, 621}};
    // Drops are numbered from 1. Eight spots with three and two with two make 28 drops.
    for (int k = 1; k <= kDropCount; ++k)
        for (int p = 0; p < kDropSpotCount; ++p)
            if (dropSpot(k) == spots[p]) ++perSpot[p];
    for (int p = 0; p < kDropSpotCount; ++p)
        EXPECT_EQ(perSpot[p], p < 8 ? 3 : 2) << "spot " << p + 1;
    EXPECT_EQ(dropSpot(11), spots[0]);
}

TEST(SpaRulesTest, SlotsParkingAndTimings) {
    const Rect slot = slotRect({255, 620});
    EXPECT_TRUE(slot.containsPoint({260, 625}));
    EXPECT_FALSE(slot.containsPoint({254, 625}));
    EXPECT_FALSE(slot.containsPoint({260, 631}));
    // Passes the largest unsigned 32-bit number; if it were treated as signed it would be -1 and
    // give another point.
    EXPECT_EQ(layout::parkedPoint(0xFFFFFFFFu, 1999), (Vec2{9295, 9999}));

    EXPECT_FLOAT_EQ(iconEntryDelay(1), 0.7f);
    EXPECT_FLOAT_EQ(iconEntryDelay(3), 2.1f);
    // Every hand spins for the short hand's 4 s; the clock closes 6.5 s after it was shown.
    EXPECT_FLOAT_EQ(spinSeconds(kLongHand), kClockSpin);
    EXPECT_FLOAT_EQ(spinSeconds(kSecondHand), kClockSpin);
    EXPECT_FLOAT_EQ(clockCloseDelay(), 6.5f);
}

TEST(SpaRulesTest, GroupsShowEveryIconOnceInOrderAndSecondPiecesBelongToTheirIcon) {
    int seen[kToolSlots] = {};
    for (int step = kFirstStep; step <= kLastStep; ++step) {
        const SpaGroup& group = spaGroup(step);
        EXPECT_EQ(group.step, step);
        // A 0 in a group is an empty place, not a tool.
        for (int t : group.icons)
            if (t) ++seen[t];
    }
    for (int t = kFirstTool; t <= kLastIcon; ++t)
        EXPECT_EQ(seen[t], 1) << t;
    // Tools 23 and 24 are second pieces: they share the icons of 14 and 18. The pads 18 and 24
    // need different slots.
    EXPECT_EQ(spaTool(23).icon, 14);
    EXPECT_EQ(spaTool(24).icon, 18);
    EXPECT_TRUE(spaTool(24).mirrored);
    EXPECT_NE(spaTool(18).padSlot, spaTool(24).padSlot);
    // Only the first shower washes the face dirt.
    EXPECT_TRUE(spaTool(9).fadesFaceDirt);
    EXPECT_FALSE(spaTool(12).fadesFaceDirt);
    EXPECT_FALSE(spaTool(21).fadesFaceDirt);
}

}  // namespace
