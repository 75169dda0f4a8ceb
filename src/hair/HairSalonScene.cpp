/*
 * Builds the salon's scene tree once and starts its first timers; the touch handlers afterwards
 * move, show and dim these nodes instead of making new ones. Nodes that are not needed yet are
 * parked or invisible. Several carry progress as well as a picture: an icon's opacity says whether
 * it can be picked, the cream's opacity and tag count the rubbing, and the arrows' checkpoint tags
 * record a stroke. Item numbers run from 1 in `items`, `held` and `slot_pos`, so index 0 stays
 * unused and `tool_no` 0 can mean an empty hand.
 */
#include "hair/HairSalonScene.hpp"

#include "app/Layout.hpp"
#include "app/SceneFactory.hpp"
#include "hair/HairTools.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "shell/SettingPanel.hpp"

using namespace lumi;

namespace {

// Checkpoint centres in the arrow picture's own space, in stroke order: index 0 is where the
// stroke must start.
constexpr Vec2 kArrow1Points[3] = {{17, 138}, {58, 76}, {98, 15}};
constexpr Vec2 kArrow2Points[3] = {{88, 132}, {84, 60}, {28, 27}};
// The water and the mist leave the held tool at their emitter and act where the contact marker
// is: turned (clockwise, from the straight fall of their definitions) so that they fly from the
// one to the other, (-10, 90) to (-125, 1) and (0, 90) to (-40, 70) from the finger.
constexpr float kShowerAim = 32.3f;
constexpr float kSprayAim = 63.4f;

}  // namespace

bool HairSalonScene::init() {
    if (!Layer::init()) return false;
    const float s = layout::scale();

    touch_listener = addSceneTouchListener(this);
    // Stage 1 matches item number 1, the conditioner, and frame 1 matches the hair picture loaded
    // below. Step -1 comes before step 0, which belongs to the conditioner.
    tool_stage = 1;
    stroke_no = 1;
    step_no = -1;
    hair_frame = 1;

    bg = Sprite::create("hair view bg.png");
    bg->setScale(s);
    bg->setPosition(layout::point(384, 512));
    addChild(bg);
    panel_bar = Sprite::create("Panel.png");
    layout::place(panel_bar, {384, -10});
    panel_bar->setAnchorPoint({0.5f, 0});
    panel_bar->setGlobalZOrder(20);
    addChild(panel_bar);
    body = layout::addPicture(this, "hair_body.png", {368, 445});
    hair = layout::addPicture(this, layout::format(table_.hairPattern, 1), {370, 525});
    cream = Sprite::create("flow_Creem.png");
    layout::place(cream, {362, 613});
    // Opacity is the conditioner's progress: rubbing raises it from 0 and the shower lowers it
    // again.
    cream->setOpacity(0);
    addChild(cream);

    buildPanel();

    hand_hint = Sprite::create("hand_indigation.png");
    layout::place(hand_hint, {370, 521});
    hand_hint->setVisible(false);
    hand_hint->setGlobalZOrder(500);
    addChild(hand_hint);
    // The contact marker is never seen: it only lends its box to the hit tests.
    tip = Sprite::create("setting_1.png");
    tip->setScale(0.3f * s);
    tip->setPosition(layout::point(370, 521));
    tip->setGlobalZOrder(-500);
    addChild(tip);
    finish_particle = ParticleSystem::create("New_Event_Complete.plist");
    finish_particle->setScale(s);
    finish_particle->setPosition(hair->getPosition());
    finish_particle->setGlobalZOrder(1000);
    addChild(finish_particle);
    finish_particle->stopSystem();
    shower_particle = ParticleSystem::create("shower.plist");
    shower_particle->setRotation(kShowerAim);
    // Parked but not stopped, so `shower` brings the water into view just by setting its position.
    layout::park(shower_particle);
    shower_particle->setGlobalZOrder(49);
    addChild(shower_particle);
    spray_particle = ParticleSystem::create("spray.plist");
    spray_particle->setRotation(kSprayAim);
    layout::park(spray_particle);
    spray_particle->setGlobalZOrder(49);
    addChild(spray_particle);

    addArrows();

    circle_hint = Sprite::create("circle_hint.png");
    circle_hint->setScale(s);
    layout::park(circle_hint);
    circle_hint->setVisible(false);
    circle_hint->setGlobalZOrder(500);
    addChild(circle_hint);
    circle_hint->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 0.9f * s), ScaleTo::create(0.5f, s))));

    settings_panel = SettingPanel::addTo(this, 100);

    // The panel waits 1 s and slides for 1 s, so the first hand hint, at 3.5 s, comes after the
    // icons have settled.
    later(&HairSalonScene::hand_indigatiom, 3.5f, "hand_indigatiom");
    later(&HairSalonScene::sound_effect, 1.0f, "sound_effect");
    return true;
}

void HairSalonScene::buildPanel() {
    // The panel starts on page 4 and scrolls to page 1.
    panel_layer = Layer::create();
    panel_layer->setPosition(panel_layer->getPosition().x - 2304, 0);
    addChild(panel_layer);
    for (int k = 0; k < 4; ++k) {
        pages[k] = Layer::create();
        pages[k]->setPosition(768.0f * float(k) * layout::rx(), table_.pageY * layout::ry());
        pages[k]->setScale(layout::rx(), layout::ry());
        pages[k]->setGlobalZOrder(30);
        panel_layer->addChild(pages[k]);
    }
    for (int i = 1; i <= kHairItemCount; ++i)
        slot_pos[i] = hairTool(i).place;
    // The slide must end at x = 0, because `tool_effect` later moves the panel by one page from
    // wherever it stands.
    panel_layer->runAction(
        Sequence::create(DelayTime::create(1.0f), MoveTo::create(1.0f, Vec2{0, 0})));

    for (int i = 1; i <= kHairItemCount; ++i) {
        items[i] = Sprite::create(layout::format("penal_item_%d.png", i));
        items[i]->setScale(layout::rx(), layout::ry());
        items[i]->setGlobalZOrder(275);
        offer(items[i], false);
        items[i]->setPosition(slot_pos[i]);
        pages[hairTool(i).page]->addChild(items[i]);
        // 250 keeps the icons below the held copies, which are drawn at 275.
        items[i]->setGlobalZOrder(250);
        held[i] = Sprite::create(layout::format("hair_use_tool_%d.png", i));
        held[i]->setScale(layout::rx(), layout::ry());
        held[i]->setGlobalZOrder(275);
        layout::park(held[i]);
        addChild(held[i]);
    }
    offer(items[kCream], true);
}

void HairSalonScene::addArrows() {
    const float s = layout::scale();
    // As a child of the arrow, the hand moves, turns and mirrors with it, and its positions are in
    // the arrow's space.
    auto addHand = [](Sprite* arrow) {
        Sprite* hand = Sprite::create("hand_indigation.png");
        hand->setPosition(370, 521);
        hand->setVisible(false);
        hand->setGlobalZOrder(500);
        arrow->addChild(hand);
        return hand;
    };
    // The checkpoints are children too, so their bounding boxes are in the arrow's space, where
    // `probe` compares them. The tag stores whether a point was passed.
    auto addPoints = [](Sprite* arrow, const Vec2(&places)[3], Sprite*(&points)[3]) {
        for (int k = 0; k < 3; ++k) {
            points[k] = Sprite::create("setting_1.png");
            points[k]->setScale(0.05f);
            points[k]->setPosition(places[k]);
            points[k]->setTag(kCheckpointOpen);
            points[k]->setGlobalZOrder(-500);
            arrow->addChild(points[k]);
        }
    };

    arrow1 = Sprite::create("Arrow_1.png");
    arrow1->setScale(s);
    layout::park(arrow1);
    arrow1->setGlobalZOrder(500);
    addChild(arrow1);
    arrow1_hand = addHand(arrow1);
    addPoints(arrow1, kArrow1Points, arrow1_points);

    arrow2 = Sprite::create("Arrow_2.png");
    // Stroke entries with `ArrowScale::Keep` build on this starting scale until another entry
    // changes it.
    applyScale(arrow2, table_.arrow2Start);
    layout::park(arrow2);
    arrow2->setGlobalZOrder(500);
    addChild(arrow2);
    arrow2_hand = addHand(arrow2);
    addPoints(arrow2, kArrow2Points, arrow2_points);
}

// Stopping the effects first ends a rubbing or shower sound before the sparkle plays. The unused
// argument lets the method be scheduled as well as called directly.
void HairSalonScene::showToolParticle(float) {
    AudioEngine::instance().stopAllEffects();
    play("particle_sparkle.mp3");
    finish_particle->resetSystem();
}

void HairSalonScene::Touch_true(float) {
    touch_locked = false;
}

// Only visibility changes here; callers position or park the held copy themselves.
void HairSalonScene::showHeld(int i, bool inHand) {
    items[i]->setVisible(!inHand);
    held[i]->setVisible(inHand);
}

void HairSalonScene::later(void (HairSalonScene::*callback)(float), float delay, const char* key) {
    scheduleOnce([this, callback](float dt) { (this->*callback)(dt); }, delay, key);
}
