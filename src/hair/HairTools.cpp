/*
 * Turns touches into progress through the hair styling. A touch picks an offered item into
 * `tool_no`, moves carry its picture and the contact marker, and the marker's overlap with the
 * cream, an arrow or the circle counts as work; lifting the finger puts the tool back. Finished
 * work advances `tool_stage` (which items are offered), `step_no` (the guidance), `stroke_no` (the
 * stroke table's entry) and `hair_frame` (the hair picture), as the tool requires. `pick` sets
 * `touch_locked` and a delayed `Touch_true` releases it, so one item is handled at a time.
 */
#include "hair/HairTools.hpp"

#include <array>

#include "app/Layout.hpp"
#include "hair/HairGuidance.hpp"
#include "hair/HairSalonScene.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "shell/SettingPanel.hpp"

using namespace lumi;

namespace {

constexpr const char* kClick = "Play Button_2.mp3";
constexpr const char* kStrokeTap = "Fingure hair touch tap.mp3";
constexpr const char* kFragranceLine = "wow good fregrance.mp3";
constexpr Vec2 kFragranceCircle{293, 794};
constexpr Vec2 kFinishCircle{364, 655};

using K = HairToolKind;
// The index is the item number, and entry 0 stands for no tool. The comb, bands and finishing
// items have step -1 because `finishStep` is not called for them; the stroke table or the band's
// drop sets `step_no` instead.
constexpr HairTool kTools[kHairItemCount + 1] = {
    {.kind = K::None, .page = 0, .place = {}, .step = -1},
    {.kind = K::Cream, .page = 0, .place = {88, 239}, .step = 0},
    {.kind = K::Shower, .page = 0, .place = {370, 160}, .step = 1},
    {.kind = K::Comb, .page = 0, .place = {673, 150}, .step = -1},
    {.kind = K::BandSlot, .page = 1, .place = {76, 156}, .step = -1},
    {.kind = K::BandSlot, .page = 1, .place = {241, 149}, .step = -1},
    {.kind = K::BandSlot, .page = 1, .place = {438, 147}, .step = -1},
    {.kind = K::Spray, .page = 1, .place = {631, 231}, .step = 6},
    {.kind = K::Fragrance, .page = 2, .place = {60, 165}, .step = 7},
    {.kind = K::Fragrance, .page = 2, .place = {210, 165}, .step = 7},
    {.kind = K::Fragrance, .page = 2, .place = {360, 165}, .step = 7},
    {.kind = K::Fragrance, .page = 2, .place = {510, 165}, .step = 7},
    {.kind = K::Fragrance, .page = 2, .place = {660, 165}, .step = 7},
    {.kind = K::Finish, .page = 3, .place = {60, 165}, .step = -1},
    {.kind = K::Finish, .page = 3, .place = {210, 165}, .step = -1},
    {.kind = K::Finish, .page = 3, .place = {360, 165}, .step = -1},
    {.kind = K::Finish, .page = 3, .place = {510, 165}, .step = -1},
    {.kind = K::Finish, .page = 3, .place = {660, 165}, .step = -1},
};

// The probe rectangle of a stroke, the size of the contact marker's image, around `centre` in
// the arrow's space, against each checkpoint's box.
std::array<bool, 3> probe(Vec2 centre, Size size, Sprite* const (&points)[3]) {
    // `centre` is the middle of the rectangle: a 40 by 20 marker at (100, 50) gives a corner at
    // (80, 40).
    Rect r{centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
    std::array<bool, 3> out{};
    for (size_t k = 0; k < 3; ++k)
        out[k] = r.intersectsRect(points[k]->getBoundingBox());
    return out;
}

// The tags are copied out of the sprites, so a caller that changes them must write them back with
// `setTags`.
CheckpointTags tagsOf(Sprite* const (&points)[3]) {
    return {points[0]->getTag(), points[1]->getTag(), points[2]->getTag()};
}

void setTags(Sprite* const (&points)[3], const CheckpointTags& tags) {
    for (size_t k = 0; k < 3; ++k)
        points[k]->setTag(tags[k]);
}

}  // namespace

// Numbers outside 1 to 17, such as 0 for the empty hand, get the `None` entry, so the switches on
// `kind` need no range check of their own.
const HairTool& hairTool(int i) {
    return i >= 1 && i <= kHairItemCount ? kTools[i] : kTools[0];
}

// Opacity is the item's state, not just its look: `pick` accepts an icon only at exactly 255.
void offer(Node* item, bool offered) {
    item->setOpacity(offered ? 255 : 150);
    item->setColor(offered ? Color3B::white() : Color3B{110, 110, 125});
}

// A negative factor mirrors the arrow together with its child hand and checkpoints, so the
// stroke's direction is mirrored too. `Keep` leaves the scale of the previous entry.
void applyScale(Node* arrow, ArrowScale scale) {
    switch (scale) {
        case ArrowScale::Plain:
            arrow->setScale(layout::rx(), layout::ry());
            break;
        case ArrowScale::MirrorX:
            arrow->setScale(-layout::rx(), layout::ry());
            break;
        case ArrowScale::MirrorY:
            arrow->setScale(layout::rx(), -layout::ry());
            break;
        case ArrowScale::Keep:
            break;
    }
}

// --- Touch handlers ------------------------------------------------------------------------

void HairSalonScene::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    pick(convertToNodeSpace(touches.front()->getLocation()));
}

void HairSalonScene::pick(Vec2 p) {
    for (int i = 1; i <= kHairItemCount; ++i) {
        // The first hit sets the lock, which makes the loop skip the remaining items; where icons
        // overlap, the lowest item number wins.
        if (!layout::hits(items[i], p) || items[i]->getOpacity() != 255 || touch_locked) continue;
        touch_locked = true;
        stopAndHide(hand_hint);
        // A reminder left over from the last put-down must not appear while a tool is in the hand.
        unschedule("hint_again");
        tool_no = i;
        switch (hairTool(i).kind) {
            case HairToolKind::BandSlot:
                if (const BandItem* band = bandItem(table_, i)) pickBand(*band);
                break;
            case HairToolKind::Shower:
                play("Shower.mp3", true);
                break;
            case HairToolKind::Comb:
                // Running the current stroke's entry again brings back an arrow that `putDown`
                // parked. The entry's other effects are repeated with each pick as well.
                arrow_Effect();
                arrow1_hand->setPosition(62, 116);
                later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
                break;
            case HairToolKind::Fragrance:
            case HairToolKind::Finish:
                circle_hint->setPosition(layout::point(hairTool(i).kind == HairToolKind::Fragrance
                                                           ? kFragranceCircle
                                                           : kFinishCircle));
                circle_hint->setVisible(true);
                play(kClick);
                break;
            case HairToolKind::Cream:
            case HairToolKind::Spray:
                play(kClick);
                break;
            case HairToolKind::None:
                break;
        }
    }
}

void HairSalonScene::pickBand(const BandItem& band) {
    // The first match wins, so a place for stroke 0 hides the places listed after it. Without a
    // match the circle stays where it was.
    for (const CirclePlace& c : band.circle)
        if (c.stroke == 0 || c.stroke == stroke_no) {
            circle_hint->setPosition(layout::point(c.place));
            break;
        }
    circle_hint->setVisible(true);
    stopAndHide(hand_hint);
    if (band.clickOnPick) play(kClick);
}

void HairSalonScene::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    // The world position is kept because each arrow converts it into its own turned and mirrored
    // space, while the tools use the layer's space.
    const Vec2 world = touches.front()->getLocation();
    const Vec2 p = convertToNodeSpace(world);
    moveTool(p, world);
    // A band's drop or a comb stroke may start the finger strokes, followed in this same event.
    if (tool_no == kFingerStrokes) fingerStroke(p, world);
}

void HairSalonScene::moveTool(Vec2 p, Vec2 world) {
    switch (hairTool(tool_no).kind) {
        case HairToolKind::Cream:
            rubConditioner(p);
            break;
        case HairToolKind::Shower:
            shower(p);
            break;
        case HairToolKind::Comb:
            comb(p, world);
            break;
        case HairToolKind::BandSlot:
            if (const BandItem* band = bandItem(table_, tool_no)) dropBand(*band, p);
            break;
        case HairToolKind::Spray:
            spray(p);
            break;
        case HairToolKind::Fragrance:
        case HairToolKind::Finish:
            dropOnCustomer(p);
            break;
        case HairToolKind::None:
            break;
    }
}

// Progress counts move events, not time: each one with the marker on the cream adds 1 to the
// opacity. From 0, 250 such events reach 250 and the next one finishes at 255, so a finger held
// still gains nothing.
void HairSalonScene::rubConditioner(Vec2 p) {
    showHeld(kCream, true);
    held[kCream]->setPosition(p);
    tip->setPosition(p.x - 40, p.y + 70);
    stopAndHide(hand_hint);
    if (!layout::overlaps(tip, cream) || cream->getOpacity() == 255) return;
    rub_sound.play(this, "soap rub.mp3");
    if (cream->getOpacity() < 250) {
        cream->setOpacity(uint8_t(cream->getOpacity() + 1));
        return;
    }
    cream->setOpacity(255);
    // `shower` washes only cream with this tag, so water has no effect on half-rubbed conditioner.
    cream->setTag(kCreamOn);
    showToolParticle(0);
    showHeld(kCream, false);
    layout::park(held[kCream]);
    tool_no = 0;
    // The stage must rise before `tool_effect` runs, since that offers the item with the stage's
    // number: 1 becomes 2, the shower.
    tool_stage += 1;
    finishStep(kCream);
    later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    tool_effect();
    later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
}

void HairSalonScene::shower(Vec2 p) {
    showHeld(kShower, true);
    held[kShower]->setPosition(p);
    shower_particle->setPosition(p.x - 10, p.y + 90);
    tip->setPosition(p.x - 125, p.y + 1);
    stopAndHide(hand_hint);
    if (!layout::overlaps(tip, cream) || cream->getTag() != kCreamOn) return;
    // Washing runs the count backwards: 230 events take the opacity from 255 to 25, and the next
    // one clears it to 0.
    if (cream->getOpacity() >= 26) {
        cream->setOpacity(uint8_t(cream->getOpacity() - 1));
        return;
    }
    cream->setOpacity(0);
    cream->setTag(kCreamWashed);
    layout::park(held[kShower]);
    layout::park(shower_particle);
    showToolParticle(0);
    showHeld(kShower, false);
    layout::park(held[kShower]);
    tool_stage += 1;
    finishStep(kShower);
    tool_no = 0;
    later(&HairSalonScene::sound_effect, 0.5f, "sound_effect");
    later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
    later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    tool_effect();
}

void HairSalonScene::comb(Vec2 p, Vec2 world) {
    showHeld(kComb, true);
    // 600 lifts the comb above the arrow and its hand, both at 500.
    held[kComb]->setGlobalZOrder(600);
    held[kComb]->setPosition(p.x - 40, p.y + 50);
    tip->setScale(0.05f * layout::scale());
    tip->setPosition(p.x - 80, p.y + 70);

    const Vec2 q = arrow1->convertToNodeSpace(world);
    // The content size ignores the marker's scale, so the 0.05 above narrows the overlap test with
    // the arrow but not the probe rectangle.
    const Size size = tip->getContentSize();
    CheckpointTags tags = tagsOf(arrow1_points);
    StrokeStep step = advanceCheckpoints(
        tags, layout::overlaps(tip, arrow1),
        probe({q.x - 60 * layout::rx(), q.y + 50 * layout::ry()}, size, arrow1_points),
        StrokeTool::Comb);
    // Written back on every event, because leaving the arrow resets the tags, and before
    // `hair_texture_Change`, which reads them from the sprites.
    setTags(arrow1_points, tags);
    if (step.startPassed) {
        play(kStrokeTap);
        stopAndHide(arrow1_hand);
    }
    if (step.examined) hair_texture_Change();
}

// The bare finger has no picture to carry, so the marker sits right at the touch. One event passes
// at most one checkpoint, so a whole stroke needs three or more.
void HairSalonScene::fingerStroke(Vec2 p, Vec2 world) {
    tip->setScale(0.05f * layout::scale());
    tip->setPosition(p);

    const Vec2 q = arrow2->convertToNodeSpace(world);
    CheckpointTags tags = tagsOf(arrow2_points);
    StrokeStep step =
        advanceCheckpoints(tags, layout::overlaps(tip, arrow2),
                           probe(q, tip->getContentSize(), arrow2_points), StrokeTool::Finger);
    setTags(arrow2_points, tags);
    if (step.startPassed) {
        play(kStrokeTap);
        stopAndHide(arrow2_hand);
    }
    if (step.examined) hair_texture_Change();
}

void HairSalonScene::dropBand(const BandItem& band, Vec2 p) {
    const int i = band.item;
    showHeld(i, true);
    held[i]->setPosition(p);
    tip->setPosition(p);
    if (!layout::overlaps(tip, circle_hint)) return;

    const BandDrop& drop = band.drop;
    play(drop.sound);
    // The circle's position has to be taken before the circle is parked below.
    if (drop.pinStays) held[i]->setPosition(circle_hint->getPosition());
    layout::park(circle_hint);
    circle_hint->setVisible(false);
    items[i]->setVisible(true);
    offer(items[i], false);
    if (drop.readiesSpray) offer(items[kSpray], true);
    if (!drop.pinStays) held[i]->setVisible(false);
    later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    if (drop.changesHair) hair_frame += 1;
    // Cleared before `arrow_Effect`, whose entry may set `tool_no` to `kFingerStrokes`; clearing
    // it afterwards would cancel the finger strokes just started.
    tool_no = 0;
    if (drop.readiesSpray) {
        step_no = 6;
        // The washed-out cream, now transparent, serves again as the spray's target area, and its
        // tag becomes the spray's counter from 0.
        cream->setGlobalZOrder(-1);
        cream->setTag(0);
        showToolParticle(0);
    }
    if (drop.advancesStroke) {
        stroke_no += 1;
        arrow_Effect();
    }
    if (drop.changesHair) showHair();
    if (drop.hint) later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
}

void HairSalonScene::spray(Vec2 p) {
    showHeld(kSpray, true);
    held[kSpray]->setPosition(p);
    spray_particle->setPosition(p.x, p.y + 90);
    tip->setPosition(p.x - 40, p.y + 70);
    if (!layout::overlaps(tip, cream) || cream->getTag() == kSprayDone) return;
    stopAndHide(hand_hint);
    rub_sound.play(this, "hair move sound.mp3");
    // 250 events on the target bring the tag from 0 to 250, and the next one finishes the
    // spraying.
    if (cream->getTag() < 250) {
        cream->setTag(cream->getTag() + 1);
        return;
    }
    cream->setTag(kSprayDone);
    showToolParticle(0);
    showHeld(kSpray, false);
    layout::park(held[kSpray]);
    layout::park(spray_particle);
    tool_no = 0;
    // Set outright rather than raised by 1, because stroke entries with `nextStage` have raised
    // the stage as often as the style's table says.
    tool_stage = kSprayStage;
    finishStep(kSpray);
    later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    tool_effect();
    later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
}

void HairSalonScene::dropOnCustomer(Vec2 p) {
    Sprite* item = held[tool_no];
    showHeld(tool_no, true);
    item->setPosition(p);
    tip->setPosition(p);
    if (!layout::overlaps(tip, circle_hint)) return;

    item->setPosition(circle_hint->getPosition());
    layout::park(circle_hint);
    circle_hint->setVisible(false);
    praise.play(this, kFragranceLine, 2.0f);
    later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    // Items below `kFirstFinish` are fragrances and lead on to the finishing items of stage 9; the
    // others end the styling and open the settings panel.
    if (tool_no < kFirstFinish) {
        tool_stage = 9;
        tool_effect();
        finishStep(tool_no);
        finish_particle->setPosition(item->getPosition());
        showToolParticle(0);
        later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
    } else {
        tool_stage = kLastStage;
        praise.clear();
        hair_frame = 20;
        rendum_Sound();
        finish_particle->setPosition(item->getPosition());
        later(&HairSalonScene::showToolParticle, 1.0f, "showToolParticle");
        tool_effect();
        if (settings_panel) settings_panel->penal_open();
    }
    // Cleared last, because `finishStep` and the branch above still need the item's number.
    tool_no = 0;
}

void HairSalonScene::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    putDown();
}

void HairSalonScene::putDown() {
    // The finger strokes outlast a lifted finger: `tool_no` is kept, so the next touch can go on
    // along the arrow without picking an item.
    if (tool_no == kFingerStrokes) {
        later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
        later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
        return;
    }
    switch (hairTool(tool_no).kind) {
        case HairToolKind::Cream:
        case HairToolKind::Shower:
        case HairToolKind::Spray:
            AudioEngine::instance().stopAllEffects();
            // Putting a tool down loses no progress, since the count stays in the cream's opacity
            // or tag and goes on at the next pick.
            showHeld(tool_no, false);
            layout::park(held[tool_no]);
            layout::park(shower_particle);
            layout::park(spray_particle);
            break;
        case HairToolKind::Comb:
            layout::park(arrow1);
            showHeld(kComb, false);
            break;
        case HairToolKind::BandSlot:
            if (!bandItem(table_, tool_no)) return;
            layout::park(circle_hint);
            showHeld(tool_no, false);
            break;
        case HairToolKind::Fragrance:
        case HairToolKind::Finish:
            showHeld(tool_no, false);
            layout::park(held[tool_no]);
            break;
        case HairToolKind::None:
            // A tool that finished its work has already set `tool_no` to 0 and scheduled the
            // unlock, so lifting the finger then changes nothing.
            return;
    }
    tool_no = 0;
    later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    // The pick hid the step's hint; a child who lifted the tool and stopped gets it back.
    later(&HairSalonScene::hint_again, kHintAgainDelay, "hint_again");
}

// --- Progress --------------------------------------------------------------------------------

bool HairSalonScene::completeStroke(Sprite* arrow, Sprite* const (&points)[3]) {
    if (!strokeComplete(tagsOf(points))) return false;
    // Parked before `arrow_Effect`, which may place this same arrow for the next stroke; parking
    // it later would take it away again.
    layout::park(arrow);
    // The arrow is used again, and tags left as passed would make its next stroke count as
    // complete at once.
    setTags(points, {kCheckpointOpen, kCheckpointOpen, kCheckpointOpen});
    hair_frame += 1;
    stroke_no += 1;
    rendum_Sound();
    showHair();
    arrow_Effect();
    return true;
}

void HairSalonScene::hair_texture_Change() {
    // Only a comb stroke refreshes the offered items. `completeStroke` has run the next entry by
    // then, so a stage it raised counts: stage 3 keeps the comb offered, stage 4 slides the panel.
    if (completeStroke(arrow1, arrow1_points))
        tool_effect();
    else
        completeStroke(arrow2, arrow2_points);
}

void HairSalonScene::showHair() {
    hair->setTexture(layout::format(table_.hairPattern, hair_frame));
}

void HairSalonScene::tool_effect() {
    for (int i = 1; i <= kHairItemCount; ++i)
        offer(items[i], false);
    // In stages 1 to 3 the stage is also the item's number, and the panel stays on its first page.
    if (tool_stage >= 1 && tool_stage <= 3) {
        offer(items[tool_stage], true);
        return;
    }
    if (tool_stage < 4 || tool_stage > 9) return;
    // The target is relative to the present position: from 0 it is -768, but a call made while the
    // panel is at -300 would aim at -1068. Call this once for each page change and not during a
    // slide.
    panel_layer->runAction(MoveTo::create(0.5f, Vec2{panel_layer->getPosition().x - 768, 0}));
    if (tool_stage <= 7) {
        if (table_.slideOffer) offer(items[table_.slideOffer], true);
    } else {
        const int first = tool_stage == 8 ? kFirstFragrance : kFirstFinish;
        for (int i = first; i < first + 5; ++i)
            offer(items[i], true);
    }
}

// An entry that names no scale or rotation inherits what earlier entries left, so the order of the
// strokes matters.
void HairSalonScene::placeSecondArrow(const StrokeEntry& e) {
    arrow2->setPosition(layout::point(e.place));
    applyScale(arrow2, e.scale);
    if (e.rotate) arrow2->setRotation(e.rotation);
}

// The steps run in a fixed order: the arrows are placed first and `tool_no` changes last. A stroke
// without an entry changes nothing.
void HairSalonScene::arrow_Effect() {
    const StrokeEntry* e = strokeEntry(table_, stroke_no);
    if (!e) return;
    if (e->arrow == StrokeArrow::First) {
        arrow1->setPosition(layout::point(e->place));
        arrow1->setRotation(30);
    } else if (e->arrow == StrokeArrow::Second) {
        placeSecondArrow(*e);
    }
    if (e->nextStage) tool_stage += 1;
    if (e->parkArrow2) layout::park(arrow2);
    // This is the held picture that `dropBand` leaves on the hair when `pinStays` is set.
    if (e->hidePin) held[4]->setVisible(false);
    if (e->offer) offer(items[e->offer], true);
    if (e->step >= 0) step_no = e->step;
    // The range check keeps 0 and other values that are not item numbers from indexing the sprite
    // arrays.
    if (e->returnComb && tool_no >= 1 && tool_no <= kHairItemCount) {
        showHeld(tool_no, false);
    }
    if (e->fingerStrokes) {
        // Overrides a step the entry may have set just above. `tool_no` changes only after
        // `returnComb` has used the old number to put the comb back.
        step_no = 3;
        later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
        later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
        tool_no = kFingerStrokes;
    }
    if (e->hint) later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
    if (e->unlock) later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    if (e->dropTool) tool_no = 0;
}

// --- Guidance --------------------------------------------------------------------------------

void HairSalonScene::finishStep(int tool) {
    // The lookup starts from the tool's own step, not from the present `step_no`: the conditioner
    // continues from step 0 wherever the guidance stood. A step that is not found leaves `step_no`
    // as it is.
    if (const GuidanceStep* g = guidanceStep(hairTool(tool).step)) step_no = g->next;
}
