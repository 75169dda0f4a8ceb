/*
 * Builds the spa scene and drives it from one tool group to the next. Penal_Slide brings in the
 * group of step_, pickUp turns a touch into current_tool_, and finishTool or the clock dims the
 * icon of a finished treatment. Scale_Chnge then moves step_ on once the whole group is dimmed.
 * Icon opacity is the shared record of progress: 255 can be picked, 150 is done. touch_lock_ keeps
 * a second icon from being taken until the touch_Ture timer releases it.
 */
#include "spa/Hair_Spa.hpp"

#include <algorithm>

#include "app/Layout.hpp"
#include "app/PointingHand.hpp"
#include "app/SceneFactory.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "shell/SettingPanel.hpp"

using namespace lumi;

namespace {

constexpr const char* kTag = "spa";
constexpr Vec2 kEyeSlots[2] = {{255, 620}, {452, 620}};
// Indexed by a pad's padSlot: tool 18 has slot 1 and goes to {450, 576}, tool 24 has slot 0 and
// goes to {252, 578}.
constexpr Vec2 kDarkCircleSlots[2] = {{252, 578}, {450, 576}};
// Design coordinates, one for each of the kPimpleCount sprites; buildTreatmentSprites indexes this
// array up to that count, so the two sizes must agree.
constexpr Vec2 kPimples[6] = {{266, 470}, {240, 555}, {468, 540},
                              {408, 425}, {277, 757}, {460, 755}};
// Leaving icons and hand tools slide out to this x.
constexpr float kGoneX = -500;
// Icons and hand tools wait right of the screen until their group enters.
constexpr float kWaitingX = 1500;

}  // namespace

Scene* Hair_Spa::createScene() {
    return sceneWith<Hair_Spa>();
}

Hair_Spa* Hair_Spa::create() {
    return initialisedOrNull(new Hair_Spa());
}

bool Hair_Spa::init() {
    if (!Layer::init()) return false;
    const float s = layout::scale();

    addSceneTouchListener(this);

    layout::addPicture(this, "Hair_Spa_bg.png", {384, 512});
    ParticleSystem* shine = ParticleSystem::create("bgshine.plist");
    shine->setPosition(layout::point(384, 512));
    shine->setScale(s);
    addChild(shine);

    layout::addPicture(this, "Spa_Character.png", {380, 496});
    buildTreatmentSprites();
    layout::addPicture(this, "spa_towel.png", {310, 747});
    layout::addPicture(this, "Spa_panel.png", {386, 77});

    // Drops count from 1 for dropSpot but are stored from 0. They start invisible, and tag 0 means
    // not yet wet.
    for (int k = 1; k <= kDropCount; ++k) {
        Sprite* drop = layout::addPicture(this, "drop.png", dropSpot(k));
        drop->setOpacity(0);
        drop->setTag(0);
        drops_[k - 1] = drop;
    }

    buildTools();

    // The slots are kept as screen points in members because they can change during play: the hint
    // skips an eye slot whose x has been moved past its parked limit.
    for (int k = 0; k < 2; ++k) {
        eye_slots_[k] = layout::point(kEyeSlots[k]);
        dark_circle_slots_[k] = layout::point(kDarkCircleSlots[k]);
    }

    complete_particle_ = layout::completionBurst("New_Event_Complete.plist");
    addChild(complete_particle_);

    // Must be set before the timer below fires, since Penal_Slide reads it. Left at its initial 0,
    // spaGroup would return the last group.
    step_ = kFirstStep;
    scheduleOnce([this](float dt) { Penal_Slide(dt); }, 1.0f, "Penal_Slide");

    steam_particle_ = ParticleSystem::create("steamWave.plist");
    steam_particle_->setPosition(layout::parkedPoint());
    steam_particle_->setGlobalZOrder(49);
    addChild(steam_particle_);

    buildClock();

    pimple_particle_ = ParticleSystem::create("pimple.plist");
    pimple_particle_->setPosition(layout::point(365, 555));
    pimple_particle_->setScale(s);
    pimple_particle_->setGlobalZOrder(100);
    pimple_particle_->stopSystem();
    addChild(pimple_particle_, 100);

    hand_hint_ = pointing::createHand();
    addChild(hand_hint_);

    settings_panel_ = SettingPanel::addTo(this, 100);
    return true;
}

void Hair_Spa::buildTreatmentSprites() {
    const float s = layout::scale();
    face_dirt_ = layout::addPicture(this, "Spa_Face_Dirt.png", {354, 607});
    eye_dirt_[0] = layout::addPicture(this, "Spa_Eye_Black_Dirt_L.png", {255, 595});
    eye_dirt_[1] = layout::addPicture(this, "Spa_Eye_Black_Dirt_R.png", {444, 586});
    eyebrows_[0] = layout::addPicture(this, "Spa_Eye_Brow_Hair_L.png", {260, 685});
    eyebrows_[1] = layout::addPicture(this, "Spa_Eye_Brow_Hair_R.png", {447, 685});
    for (int k = 0; k < kPimpleCount; ++k) {
        pimples_[k] = layout::addPicture(this, "pimpleNew.png", kPimples[k]);
        pimples_[k]->setTag(0);
    }

    // The mask starts clear and gains opacity as it is rubbed on. By maskRub's rule, 250 moves
    // bring it from 0 to 250 and one more completes it at 255.
    mask_ = layout::addPicture(this, "shop_Mask.png", {355, 610});
    mask_->setOpacity(0);
    mask_->setTag(0);
    mask_->setName("mask");

    // Only its opacity matters: it counts the steaming down behind the background.
    steam_counter_ = layout::addPicture(this, "shop_Mask.png", {355, 610});
    steam_counter_->setScale(s);
    steam_counter_->setGlobalZOrder(-30);
    steam_counter_->setName("steam");

    plucked_hair_ = Sprite::create("right_hair_1.png");
    plucked_hair_->setScale(0.8f * s);
    plucked_hair_->setPosition(layout::parkedPoint());
    plucked_hair_->setGlobalZOrder(300);
    addChild(plucked_hair_);
}

void Hair_Spa::buildTools() {
    const float s = layout::scale();
    // All rests are worked out before any sprite is made, because addTool below takes its height
    // from rests_ and Penal_Slide and the put-back code move tools to them.
    for (int t = kFirstTool; t <= kLastTool; ++t) {
        const SpaTool& tool = spaTool(t);
        rests_[t] = tool.restOffScreen ? layout::parkedPoint() : layout::point(tool.rest);
    }

    auto addTool = [this](int t, float y) {
        const SpaTool& tool = spaTool(t);
        Sprite* hand = Sprite::create(tool.image ? std::string(tool.image)
                                                 : layout::format("Spa_Use_tool_%d.png", t));
        // A negative x scale flips the picture, which lets tool 24 be drawn as a mirrored pad.
        hand->setScale(tool.mirrored ? -layout::rx() : layout::rx(), layout::ry());
        hand->setPosition(layout::rx() * kWaitingX, y);
        hand->setTag(0);
        addChild(hand);
        tools_[t] = hand;
    };
    // Stops at kLastIcon because tools 23 and 24 have no icon. Their entries in icons_ stay null,
    // so code holding such a tool must reach its icon through spaTool(t).icon.
    for (int t = kFirstTool; t <= kLastIcon; ++t) {
        const SpaTool& tool = spaTool(t);
        Sprite* icon = layout::addPicture(this, layout::format("Spa_Tool_%d.png", t),
                                          {kWaitingX, tool.slot.y});
        icons_[t] = icon;
        addTool(t, rests_[t].y);
    }

    probe_ = Sprite::create("bubble.png");
    probe_->setScale(s);
    probe_->setPosition(layout::parkedPoint());
    probe_->setGlobalZOrder(-300);
    probe_->setName("probe");
    addChild(probe_);
    // The second pad pieces wait at the same design heights as their rests, 127 and 110, so they
    // slide in level.
    addTool(23, layout::ry() * 127);
    addTool(24, layout::ry() * 110);

    // The water is a child of each shower's hand tool and so moves with it; the position is in the
    // tool's own coordinates. The tools must already exist here.
    for (int t : {9, 12, 21}) {
        ParticleSystem* water = ParticleSystem::create("shower.plist");
        water->setPosition(Vec2{37, 190});
        tools_[t]->addChild(water, -1);
    }
}

// --- Panel ------------------------------------------------------------------------------------

void Hair_Spa::Penal_Slide(float) {
    scheduleOnce([this](float dt) { touch_Ture(dt); }, 1.0f, "touch_Ture");
    logf(kTag, "step %d", step_);
    const SpaGroup& group = spaGroup(step_);

    // Keeps the node's height and changes only x, so it leaves sideways: 0.2 s of waiting, then
    // 0.5 s of sliding.
    auto slideOut = [](Node* node) {
        node->runAction(Sequence::create(DelayTime::create(0.2f),
                                         MoveTo::create(0.5f, Vec2{kGoneX, node->getPositionY()})));
    };
    // The first step has no group before it. Later steps send out the icons of step_ - 1, while
    // zero entries are unused places.
    if (step_ > kFirstStep)
        for (int t : spaGroup(step_ - 1).icons)
            if (t) slideOut(icons_[t]);
    // The hand tools to remove are listed in the entering group, not in the one that leaves: step
    // 5, for example, names 11, 12 and 13 from step 4.
    for (int t : group.leavingTools)
        if (t) slideOut(tools_[t]);

    int place = 0;
    for (int t : group.icons) {
        if (!t) continue;
        // The mask layer's done flag belongs to the group that built it: a later group's shower
        // must wait for that group's own mask, not finish at once on the washed one before.
        if (spaTool(t).family == SpaFamily::Mask) mask_->setTag(0);
        // Only real icons count, so the delays have no gaps: places 1, 2 and 3 start after 0.7,
        // 1.4 and 2.1 s.
        ++place;
        icons_[t]->runAction(
            Sequence::create(DelayTime::create(iconEntryDelay(place)),
                             MoveTo::create(0.5f, layout::point(spaTool(t).slot))));
    }
    for (int t : group.handTools)
        if (t)
            tools_[t]->runAction(Sequence::create(DelayTime::create(group.toolsDelay),
                                                  MoveTo::create(0.5f, rests_[t])));

    if (step_ == kFirstStep)
        for (int k = 1; k <= kDropCount; ++k)
            drops_[k - 1]->setPosition(layout::point(dropSpot(k)));
    if (step_ == kLastStep && settings_panel_) settings_panel_->penal_open();

    // The step's prompt says what to do while its tools come in (the last one praises).
    if (group.prompt) AudioEngine::instance().playEffect(group.prompt);

    // The hand shows the first tool once the whole group has arrived.
    hideHint();
    // Time when the last arrival stops moving. With three icons that is 2.1 + 0.5 = 2.6 s, later
    // than step 3's hand tool at 0.7 + 0.5 = 1.2 s, so the hint comes at 2.9 s.
    float arrived = place ? iconEntryDelay(place) + 0.5f : 0;
    for (int t : group.handTools)
        if (t) arrived = std::max(arrived, group.toolsDelay + 0.5f);
    if (step_ < kLastStep) hintLater(arrived + 0.3f);
}

void Hair_Spa::Scale_Chnge() {
    // Set before the early returns below, so icons can be picked again even when the group is not
    // finished.
    scheduleOnce([this](float dt) { touch_Ture(dt); }, 0.5f, "touch_Ture");
    // The dark-circle icon is done when its pads are placed, before their clock closes; the last
    // `close_Clock` calls this again.
    if (clocks_running_ > 0) return;
    // A single icon not yet at 150 holds the group: step 7 waits for 17, 18 and 19, in whatever
    // order they are done.
    for (int t : spaGroup(step_).icons)
        if (t && icons_[t]->getOpacity() != 150) return;
    // The last group has no icons, so the loop above lets it through; this keeps step_ from
    // running past the table.
    if (step_ >= kLastStep) return;
    ++step_;
    // This fires before the one-second hint timer that finishTool sets, and Penal_Slide's hideHint
    // cancels that timer, so no hint points at icons still on their way in.
    scheduleOnce([this](float dt) { Penal_Slide(dt); }, 0.5f, "Penal_Slide");
}

void Hair_Spa::touch_Ture(float) {
    touch_lock_ = false;
}

// --- Touches ----------------------------------------------------------------------------------

void Hair_Spa::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    pickUp(layout::lastTouchIn(this, touches));
}

void Hair_Spa::pickUp(Vec2 p) {
    for (int t = kFirstTool; t <= kLastIcon; ++t) {
        Sprite* icon = icons_[t];
        // An icon is taken only when it is under the finger, unused and the lock is free. A dimmed
        // icon at 150 therefore cannot start its treatment twice.
        if (!layout::hits(icon, p) || icon->getOpacity() != 255 || touch_lock_) continue;
        touch_lock_ = true;
        current_tool_ = t;
        const SpaTool& tool = spaTool(t);
        if (tool.family == SpaFamily::Shower)
            AudioEngine::instance().playEffect("Shower.mp3", true);
        // Three masks share one layer, so it takes the picture of the mask being picked. Other
        // families have a null image and leave it alone.
        if (tool.mask) mask_->setTexture(tool.mask);
        break;
    }
    // The eye pieces lie on the panel or on the face and are taken without the lock.
    for (int t : {14, 23, 18, 24}) {
        // Runs after the icon loop, so a piece under the finger replaces an icon found there.
        // Pieces dimmed to 150 when their clock closes are passed over.
        if (layout::hits(tools_[t], p) && tools_[t]->getOpacity() == 255) {
            current_tool_ = t;
            break;
        }
    }
    if (current_tool_ == 0) return;
    // A held pad at once shows where it goes; another tool only when the rubbing stalls.
    hideHint();
    const SpaFamily family = spaTool(current_tool_).family;
    if (family == SpaFamily::EyePad || family == SpaFamily::DarkCirclePad ||
        family == SpaFamily::CentrePad)
        showHint();
    hintLater(pointing::kIdleSeconds);
}

void Hair_Spa::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    if (current_tool_ == 0) return;
    const int t = current_tool_;
    // A placed pad stays on the face even when its icon was taken.
    if (tools_[t]->getTag() != kDone) tools_[t]->setPosition(rests_[t]);
    // Goes through the tool's icon number because a second piece has none of its own: letting go
    // of 23 shows icon 14 again.
    icons_[spaTool(t).icon]->setVisible(true);
    AudioEngine::instance().stopAllEffects();
    current_tool_ = 0;
    steam_particle_->setPosition(layout::parkedPoint());
    scheduleOnce([this](float dt) { touch_Ture(dt); }, 0.5f, "touch_Ture");
    // A delay of kIdleSeconds also makes hintLater mark the prompt for repeating, so the next tool
    // hint speaks the step's line again.
    toolDone(pointing::kIdleSeconds);
}

// Ends the treatment of a tool that has its own icon, so t must be 8..22. The icon is dimmed
// before Scale_Chnge, which reads that opacity to see whether the group is complete. Clearing
// current_tool_ makes the touch end that follows return at once.
void Hair_Spa::finishTool(int t, bool lockTimer) {
    tools_[t]->setPosition(rests_[t]);
    icons_[t]->setVisible(true);
    icons_[t]->setOpacity(150);
    current_tool_ = 0;
    // Must come before the sparkle sound, which it would otherwise cut off.
    AudioEngine::instance().stopAllEffects();
    AudioEngine::instance().playEffect("particle_sparkle.mp3");
    complete_particle_->resetSystem();
    if (lockTimer) scheduleOnce([this](float dt) { touch_Ture(dt); }, 0.5f, "touch_Ture");
    toolDone(1.0f);
    Scale_Chnge();
}
