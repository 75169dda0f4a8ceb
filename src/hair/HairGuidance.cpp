/*
 * Speaks the salon's prompts and moves the hint hands, driven by a table with a row for each step
 * from -1 to 8. sound_effect plays the prompt of the current row, hand_indigatiom starts its hand
 * movement, and hint_again repeats the hint when the player has no tool active. Each looks the row
 * up by step_no when called, so changing step_no changes what is said and shown next. Pins, bands
 * and strokes that differ between hair styles come from table_.
 */
#include "hair/HairGuidance.hpp"

#include "app/Layout.hpp"
#include "hair/HairSalonScene.hpp"
#include "hair/HairTools.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Sprite.hpp"

using namespace lumi;

namespace {

// Where the conditioner and shower hints rub over the hair.
const std::vector<Vec2> kRubMoves = {{367, 614}, {365, 470}, {460, 730}, {460, 440}};
constexpr Vec2 kCombHintEnd{370, 480};

const GuidanceStep kSteps[] = {
    {.step = -1,
     .prompt = "hey i wish to have great hairstyle today.mp3",
     .promptAdvances = true,
     .next = 0},
    {.step = 0,
     .prompt = "apply the condisner.mp3",
     .hintSpeaks = true,
     .hint = HairHint::Path,
     .jump = HandJump::PathStart,
     .from = {140, 130},
     .to = kRubMoves,
     .moveTime = 0.5f,
     .next = 1},
    {.step = 1,
     .prompt = "shower plz.mp3",
     .hintSpeaks = true,
     .hint = HairHint::Path,
     .jump = HandJump::PathStart,
     .from = {427, 88},
     .startTime = 0.5f,
     .to = kRubMoves,
     .moveTime = 0.5f,
     .next = 2},
    {.step = 2,
     .prompt = "comb the hair.mp3",
     .hintAgainSpeaks = true,
     .hint = HairHint::CombLead,
     .next = -1},
    {.step = 3, .hint = HairHint::FingerLead, .next = -1},
    {.step = 4, .bandPrompt = true, .hint = HairHint::BandOrPin, .next = -1},
    {.step = 5, .bandPrompt = true, .hintSpeaks = true, .hint = HairHint::BandCircle, .next = -1},
    {.step = 6,
     .prompt = "apply hair spray.mp3",
     .hintSpeaks = true,
     .hint = HairHint::Path,
     .jump = HandJump::StyleSprayStart,
     .from = {690, 124},
     .to = {{301, 768}, {404, 558}, {505, 748}},
     .moveTime = 0.5f,
     .next = 7},
    {.step = 7,
     .prompt = "apply the fregrance.mp3",
     .hintSpeaks = true,
     .hint = HairHint::Path,
     .from = {420, 74},
     .to = {{353, 788}},
     .moveTime = 2.0f,
     .next = 8},
    {.step = 8,
     .hint = HairHint::Path,
     .from = {420, 74},
     .to = {{404, 634}},
     .moveTime = 2.0f,
     .next = -1},
};

// The sizes of this array and the next must match the divisors in rendum_Sound.
constexpr const char* kPraise[6] = {
    "i look so doffrents.mp3", "i loved it.mp3",          "its amazing.mp3",
    "its beautiful.mp3",       "its much better now.mp3", "wow.mp3",
};
constexpr const char* kClosingPraise[5] = {
    "i look so doffrents.mp3", "i loved your work.mp3",   "thanks for all the help.mp3",
    "i look so doffrents.mp3", "its much better now.mp3",
};

std::vector<Vec2> designPoints(const std::vector<Vec2>& points) {
    std::vector<Vec2> out;
    for (Vec2 p : points)
        out.push_back(layout::point(p));
    return out;
}

}  // namespace

// Matches the step field, not the row's position, so -1 is a valid step. The callers treat null as
// a step with nothing to say or show.
const GuidanceStep* guidanceStep(int32_t step) {
    for (const GuidanceStep& g : kSteps)
        if (g.step == step) return &g;
    return nullptr;
}

void HairSalonScene::sound_effect(float) {
    const GuidanceStep* g = guidanceStep(step_no);
    if (!g) return;
    // Only the opening row advances here: step -1 becomes 0, but g still points to the old row, so
    // the greeting plays now and the next call speaks the prompt of step 0.
    if (g->promptAdvances) step_no = g->next;
    if (g->bandPrompt) {
        // Steps 4 and 5 choose their prompt by style: the pin prompt if stroke_no is listed in
        // pinPromptStrokes, else the rubber-band one.
        bool pin = false;
        for (int32_t s : table_.pinPromptStrokes)
            pin = pin || s == stroke_no;
        play(pin ? "apply Black pin.mp3" : "put the rubberbands.mp3");
    } else if (g->prompt) {
        play(g->prompt);
    }
}

// Repeats a path without end: show the hand, move to the start, then visit each point. Running
// actions are stopped first, or two loops would pull the hand in different directions. For step 1,
// a start of 0.5 seconds and four moves of 0.5 make a round of 2.5 seconds.
void HairSalonScene::loopHand(Sprite* hand, Vec2 start, float startTime,
                              const std::vector<Vec2>& moves, float moveTime) {
    hand->stopAllActions();
    std::vector<FiniteTimeAction*> steps{Show::create(), MoveTo::create(startTime, start)};
    for (Vec2 m : moves)
        steps.push_back(MoveTo::create(moveTime, m));
    hand->runAction(RepeatForever::create(Sequence::create(steps)));
}

void HairSalonScene::hand_indigatiom(float) {
    const GuidanceStep* g = guidanceStep(step_no);
    if (!g) return;
    switch (g->hint) {
        case HairHint::Path:
            if (g->hintSpeaks) sound_effect(0);
            // Already at the start, the hand spends step 1's first half second waiting there
            // instead of sliding in from its last place.
            if (g->jump == HandJump::PathStart) hand_hint->setPosition(layout::point(g->from));
            if (g->jump == HandJump::StyleSprayStart)
                hand_hint->setPosition(layout::point(table_.sprayHintStart));
            loopHand(hand_hint, layout::point(g->from), g->startTime, designPoints(g->to),
                     g->moveTime);
            break;
        case HairHint::CombLead:
            combHint();
            break;
        case HairHint::FingerLead:
            arrow2_hand->stopAllActions();
            arrow2_hand->runAction(RepeatForever::create(Sequence::create(
                {Show::create(), MoveTo::create(0, {128, 112}), MoveTo::create(2.0f, {123, 32}),
                 MoveTo::create(2.0f, {64, 2})})));
            break;
        case HairHint::BandOrPin:
            bandOrPinHint();
            break;
        case HairHint::BandCircle:
            if (g->hintSpeaks) sound_effect(0);
            bandCircleHint();
            break;
        case HairHint::None:
            break;
    }
}

void HairSalonScene::combHint() {
    // Until the comb is in the hand, the hand leads from the comb to its stroke.
    if (tool_no != kComb) {
        // The comb's position is relative to its own parent, so it goes through world space into
        // this layer's space.
        const Vec2 comb = convertToNodeSpace(
            items[kComb]->getParent()->convertToWorldSpace(items[kComb]->getPosition()));
        // A stroke on the first arrow gives the end point, such as {345, 480} for stroke 2 of
        // kCombStrokes; for any other stroke, or none, kCombHintEnd is used.
        const StrokeEntry* e = strokeEntry(table_, stroke_no);
        const bool combing = e && e->arrow == StrokeArrow::First;
        loopHand(hand_hint, comb, 0, {layout::point(combing ? e->place : kCombHintEnd)}, 2.0f);
    }
    // Runs with or without the comb in hand. The points are raw numbers, not passed through
    // layout::point as those of hand_hint are.
    loopHand(arrow1_hand, {62, 116}, 0, {{137, -5}}, 2.0f);
}

// A style with pin hints leads the hand to the circle of the current stroke; if no hint matches,
// the hand stays still but the prompt is spoken. A style without them gets the band gesture if
// bandHintGesture is set, else neither sound nor movement. The prompt is spoken here because the
// row of step 4 does not set hintSpeaks.
void HairSalonScene::bandOrPinHint() {
    if (!table_.pinHints.empty()) {
        hand_hint->stopAllActions();
        for (const PinHint& h : table_.pinHints) {
            if (h.stroke != stroke_no) continue;
            circle_hint->setPosition(layout::point(h.circle));
            const Vec2 c = circle_hint->getPosition();
            loopHand(hand_hint, layout::point(h.start), 0, {c + layout::point(4, -4)}, 2.0f);
            break;
        }
        sound_effect(0);
    } else if (table_.bandHintGesture) {
        sound_effect(0);
        loopHand(hand_hint, layout::point(297, 61), 0, {layout::point(439, 489)}, 2.0f);
    }
}

void HairSalonScene::bandCircleHint() {
    if (table_.bandHintToCircle) {
        circle_hint->setPosition(layout::point(table_.bandCircle));
        // Read back after placing, so the hand's end point follows the circle, offset by (4, -4)
        // in design units.
        const Vec2 c = circle_hint->getPosition();
        loopHand(hand_hint, layout::point(509, 61), 0, {c + layout::point(4, -4)}, 2.0f);
    } else {
        loopHand(hand_hint, layout::point(509, 61), 0, {layout::point(413, 472)}, 2.0f);
    }
}

void HairSalonScene::hint_again(float) {
    if (tool_no != 0 || tool_stage >= kLastStage) return;
    const GuidanceStep* g = guidanceStep(step_no);
    // For a row whose own hint is silent, such as step 2. A row with hintSpeaks already speaks
    // inside hand_indigatiom, so setting both flags would play the prompt twice.
    if (g && g->hintAgainSpeaks) sound_effect(0);
    hand_indigatiom(0);
}

// Plays random praise by hair_frame: one of six below 19, one of five closing lines at exactly 20,
// and nothing at 19 or above 20. A draw of 14 gives index 2 of kPraise (14 % 6) or index 4 of
// kClosingPraise (14 % 5).
void HairSalonScene::rendum_Sound() {
    if (praise.busy()) return;
    // The draw is taken even for a frame that says nothing.
    const uint32_t r = Random::instance().next32();
    if (hair_frame < 19)
        praise.play(this, kPraise[r % 6]);
    else if (hair_frame == 20)
        praise.play(this, kClosingPraise[r % 5]);
}
