/*
 * Applies the tool in hand while a finger drags over the face. A move goes to the handler of the
 * tool's family, which lets follow() place the tool and its probe before it tests for a hit.
 * Progress lives in the sprites: opacity measures how far a treatment has got, and the tag kDone
 * marks what is finished. The mask must be rubbed in before it can be rinsed, and the finished
 * rinse wets the drops that the wiper then dries.
 */
#include "app/Layout.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/actions/Animation.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "spa/Hair_Spa.hpp"

using namespace lumi;

namespace {

constexpr int kWetDrop = 10;
// The wiper is done once more drops than this are wiped.
constexpr int kWipedDropsToFinish = 25;
// Each finished eyebrow adds 5, so two of them (5 + 5) reach this score.
constexpr int kEyebrowScoreToFinish = 10;

void playSparkle() {
    AudioEngine::instance().playEffect("particle_sparkle.mp3");
}

}  // namespace

void Hair_Spa::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    // Tool 0 is an empty hand. Several handlers set it in the middle of a drag, and the moves that
    // follow stop here.
    if (touches.empty() || current_tool_ == 0) return;
    const Vec2 p = layout::lastTouchIn(this, touches);
    const int t = current_tool_;
    switch (spaTool(t).family) {
        case SpaFamily::Mask:
            rubMask(t, p);
            break;
        case SpaFamily::Shower:
            rinse(t, p);
            break;
        case SpaFamily::Wiper:
            wipe(t, p);
            break;
        case SpaFamily::EyePad:
            placeEyePad(t, p);
            break;
        case SpaFamily::Steamer:
            steam(p);
            break;
        case SpaFamily::PimpleRemover:
            removePimples(p);
            break;
        case SpaFamily::Tweezers:
            pluck(p);
            break;
        case SpaFamily::DarkCirclePad:
            placeDarkCirclePad(t, p);
            break;
        case SpaFamily::CentrePad:
            placeCentrePad(p);
            break;
    }
}

// Handlers call this before their hit test, so that the probe is tested where this move brings it
// and not where the last one left it.
void Hair_Spa::follow(int t, Vec2 p) {
    const SpaFamily family = spaTool(t).family;
    tools_[t]->setPosition(handToolPosition(family, p, layout::rx(), layout::ry()));
    const ProbePlacement probe = probePlacement(family, p, layout::rx(), layout::ry());
    if (!probe.moves) return;
    if (probe.scaleFactor > 0) probe_->setScale(probe.scaleFactor * layout::scale());
    probe_->setPosition(probe.position);
}

void Hair_Spa::rubSound() {
    rub_sound_.play(this, "soap rub.mp3");
}

// Ends the pause after a pluck. It only lifts the lock; the tweezers' picture is put back by the
// action that pluck() starts.
void Hair_Spa::textur_chnge(float) {
    pluck_lock_ = false;
}

void Hair_Spa::rubMask(int t, Vec2 p) {
    follow(t, p);
    if (!layout::overlaps(probe_, mask_) || mask_->getOpacity() == 255) return;
    rubSound();
    progress();
    const OpacityStep rub = maskRub(mask_->getOpacity());
    mask_->setOpacity(rub.opacity);
    if (!rub.finished) return;
    // rinse() waits for this tag, so a half-rubbed mask cannot be washed off.
    mask_->setTag(kDone);
    tools_[t]->setOpacity(150);
    finishTool(t);
}

void Hair_Spa::rinse(int t, Vec2 p) {
    follow(t, p);
    icons_[t]->setVisible(false);
    if (!layout::overlaps(probe_, mask_) || mask_->getTag() != kDone) return;
    progress();
    const OpacityStep wash = washDown(mask_->getOpacity());
    if (!wash.finished) {
        mask_->setOpacity(wash.opacity);
        // The dirt fades by 1 for each washing move. The test for zero matters: 0 - 1 cast to
        // uint8_t is 255, which would bring the dirt back in full.
        if (spaTool(t).fadesFaceDirt && face_dirt_->getOpacity() > 0)
            face_dirt_->setOpacity(uint8_t(face_dirt_->getOpacity() - 1));
        return;
    }
    finishTool(t);
    wiped_drops_ = 0;
    wetAllDrops();
    schedule([this](float dt) { reandm_Drop(dt); }, 3.0f, kRepeatForever, 1.0f, "reandm_Drop");
}

void Hair_Spa::wetAllDrops() {
    for (Sprite* drop : drops_) {
        drop->setOpacity(255);
        drop->setTag(kWetDrop);
    }
}

void Hair_Spa::dryAllDrops() {
    for (Sprite* drop : drops_) {
        drop->setOpacity(0);
        drop->setTag(0);
    }
}

void Hair_Spa::wipe(int t, Vec2 p) {
    Sprite* wiper = tools_[t];
    follow(t, p);
    icons_[t]->setVisible(false);
    for (Sprite* drop : drops_) {
        if (drop->getTag() != kWetDrop || !layout::overlaps(drop, wiper)) continue;
        const OpacityStep dry = wipeDrop(drop->getOpacity());
        drop->setOpacity(dry.opacity);
        progress();
        if (dry.finished) {
            // With its tag left on, a dried drop would be counted again by the next move over it.
            drop->setTag(0);
            ++wiped_drops_;
        }
    }
    // After 25 wiped drops the work goes on; the 26th ends it, and drops still wet are dried with
    // the rest.
    if (wiped_drops_ <= kWipedDropsToFinish) return;
    wiped_drops_ = 0;
    dryAllDrops();
    unschedule("reandm_Drop");
    finishTool(t, false);
}

// Lets one drop run down: it slides 100 units in a second, hides, jumps home unseen and shows
// again. Home comes from the layout and not from where the slide began, so a drop caught off its
// spot still ends on it. Opacity stays as it is, so a wiped drop makes the trip invisibly.
void Hair_Spa::reandm_Drop(float) {
    const int i = Random::instance().rangeInt(0, kDropCount - 1);
    Sprite* drop = drops_[i];
    const Vec2 at = drop->getPosition();
    const Vec2 spot = layout::point(dropSpot(i + 1));
    drop->runAction(Sequence::create({MoveTo::create(1.0f, Vec2{at.x, at.y - 100}), Hide::create(),
                                      MoveTo::create(0, spot), Show::create()}));
}

// Common end of the three pad handlers. The tag holds the pad in place on later drags; counting
// pads, closing the slot and emptying the hand are left to the caller.
void Hair_Spa::placePiece(Sprite* piece, Vec2 slot) {
    piece->setPosition(slot);
    piece->setTag(kDone);
    piece->setOpacity(254);
    // Placing ends the drag, so the release never reaches the tool: the touch lock a pick
    // through the icon set is cleared here as a release would clear it.
    scheduleOnce([this](float dt) { touch_Ture(dt); }, 0.5f, "touch_Ture");
    toolDone(1.0f);
}

void Hair_Spa::placeEyePad(int t, Vec2 p) {
    Sprite* piece = tools_[t];
    // A placed pad is not pulled off its eye by a drag through its icon.
    if (piece->getTag() == kDone) return;
    follow(t, p);
    for (Vec2& slot : eye_slots_) {
        if (!probe_->getBoundingBox().intersectsRect(slotRect(slot))) continue;
        placePiece(piece, slot);
        ++eye_pads_placed_;
        complete_particle_->setPosition(slot);
        // The loop holds the slot by reference, so this moves the slot itself away and the other
        // pad cannot land on the same eye. It comes last because the lines above still need the
        // real position.
        slot = layout::parkedPoint();
        current_tool_ = 0;
        if (eye_pads_placed_ == 2) clock_Visibal();
        return;
    }
}

// The steam follows the probe on each move, hit or not. Work is done only over steam_counter_,
// whose opacity serves as the measure of it.
void Hair_Spa::steam(Vec2 p) {
    follow(15, p);
    tools_[15]->setGlobalZOrder(300);
    icons_[15]->setVisible(false);
    steam_particle_->setPosition(probe_->getPosition());
    if (!layout::overlaps(probe_, steam_counter_)) return;
    rubSound();
    progress();
    const OpacityStep wash = washDown(steam_counter_->getOpacity());
    if (!wash.finished) {
        steam_counter_->setOpacity(wash.opacity);
        return;
    }
    finishTool(15);
    steam_particle_->setPosition(layout::parkedPoint());
}

void Hair_Spa::removePimples(Vec2 p) {
    follow(16, p);
    icons_[16]->setVisible(false);
    for (Sprite* pimple : pimples_) {
        // The tag makes each pimple count once, which the exact comparison with kPimpleCount below
        // relies on.
        if (pimple->getTag() == kDone || !layout::overlaps(pimple, probe_)) continue;
        pimple->setTag(kDone);
        pimple->setOpacity(0);
        pimple_particle_->setPosition(pimple->getPosition());
        pimple_particle_->resetSystem();
        playSparkle();
        ++pimples_popped_;
        progress();
    }
    if (pimples_popped_ != kPimpleCount) return;
    tools_[16]->setPosition(rests_[16]);
    icons_[16]->setVisible(true);
    icons_[16]->setOpacity(150);
    current_tool_ = 0;
    toolDone(1.0f);
    Scale_Chnge();
}

void Hair_Spa::pluck(Vec2 p) {
    Sprite* tweezers = tools_[17];
    follow(17, p);
    icons_[17]->setVisible(false);
    for (Sprite* brow : eyebrows_) {
        // The lock is tested for each eyebrow and not once up front: a pluck on the first sets it,
        // so a probe over both still plucks only one per move.
        if (!layout::overlaps(probe_, brow) || brow->getTag() == kDone || pluck_lock_) continue;

        plucked_hair_->setPosition(probe_->getPosition());
        const Vec2 at = plucked_hair_->getPosition();
        plucked_hair_->runAction(Sequence::create(
            {Show::create(), MoveTo::create(0.5f, {at.x, at.y - 100 * layout::ry()}),
             Hide::create()}));

        const OpacityStep thin = pluckEyebrow(brow->getOpacity());
        if (thin.finished) {
            brow->setTag(kDone);
            complete_particle_->setPosition(brow->getPosition());
            complete_particle_->resetSystem();
            eyebrow_score_ += 5;
            playSparkle();
        } else {
            brow->setOpacity(thin.opacity);
        }

        // A pluck in time: this picture now, the usual one back after 0.2 s, the next pluck
        // possible after 0.4 s.
        tweezers->setTexture("Spa_Use_tool_17_1.png");
        pluck_lock_ = true;
        progress();
        scheduleOnce([this](float dt) { textur_chnge(dt); }, 0.4f, "resetsoundTag");
        Animation* open = Animation::createWithFileNames({"Spa_Use_tool_17.png"}, 0.1f);
        tweezers->runAction(Sequence::create(DelayTime::create(0.2f), Animate::create(open)));
    }
    if (eyebrow_score_ != kEyebrowScoreToFinish) return;
    tweezers->setPosition(rests_[17]);
    icons_[17]->setVisible(true);
    icons_[17]->setOpacity(150);
    scheduleOnce([this](float dt) { touch_Ture(dt); }, 0.5f, "touch_Ture");
    current_tool_ = 0;
    toolDone(1.0f);
    Scale_Chnge();
}

void Hair_Spa::placeDarkCirclePad(int t, Vec2 p) {
    Sprite* piece = tools_[t];
    if (piece->getTag() == kDone) return;
    follow(t, p);
    // An eye pad takes whichever slot it meets; this pad has one of its own, given by padSlot.
    Vec2& slot = dark_circle_slots_[spaTool(t).padSlot];
    if (!probe_->getBoundingBox().intersectsRect(slotRect(slot))) return;
    placePiece(piece, slot);
    ++dark_circle_pads_placed_;
    complete_particle_->setPosition(piece->getPosition());
    complete_particle_->resetSystem();
    playSparkle();
    slot = layout::parkedPoint();
    current_tool_ = 0;
    if (dark_circle_pads_placed_ != 2) return;
    clock_Visibal();
    icons_[18]->setOpacity(150);
}

void Hair_Spa::placeCentrePad(Vec2 p) {
    Sprite* pad = tools_[19];
    if (pad->getTag() == kDone) return;
    follow(19, p);
    const Vec2 corner = layout::point(353, 550);
    // The target scales with the screen: at rx 1.5 and ry 2 it is 75 wide and 100 high, measured
    // from corner.
    const Rect target{corner, Size{50 * layout::rx(), 50 * layout::ry()}};
    if (!probe_->getBoundingBox().intersectsRect(target)) return;
    placePiece(pad, corner);
    complete_particle_->setPosition(corner);
    complete_particle_->resetSystem();
    playSparkle();
    clock_Visibal();
    current_tool_ = 0;
}
