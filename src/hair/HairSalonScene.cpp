#include "hair/HairSalonScene.hpp"

#include "app/Layout.hpp"
#include "app/SceneFactory.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "shell/SettingPanel.hpp"

using namespace lumi;

namespace {

constexpr int kCream = 1;
constexpr int kShower = 2;
constexpr int kComb = 3;
constexpr int kSpray = 7;
constexpr int kFirstFragrance = 8;
constexpr int kFirstFinish = 13;
constexpr int kFingerStrokes = 100;

// Cream tags: the conditioner is on, then washed off; later the spray counts on.
constexpr int kCreamOn = 10;
constexpr int kCreamWashed = 100;
constexpr int kSprayDone = 255;

constexpr int kLastStage = 10;
constexpr int kSprayStage = 8;

constexpr const char* kClick = "Play Button_2.mp3";
constexpr const char* kStrokeTap = "Fingure hair touch tap.mp3";
constexpr const char* kFragranceLine = "wow good fregrance.mp3";

struct PanelSlot {
    int page;
    Vec2 place;
};
constexpr PanelSlot kSlots[kHairItemCount + 1] = {
    {},
    {.page = 0, .place = {88, 239}},
    {.page = 0, .place = {370, 160}},
    {.page = 0, .place = {673, 150}},
    {.page = 1, .place = {76, 156}},
    {.page = 1, .place = {241, 149}},
    {.page = 1, .place = {438, 147}},
    {.page = 1, .place = {631, 231}},
    {.page = 2, .place = {60, 165}},
    {.page = 2, .place = {210, 165}},
    {.page = 2, .place = {360, 165}},
    {.page = 2, .place = {510, 165}},
    {.page = 2, .place = {660, 165}},
    {.page = 3, .place = {60, 165}},
    {.page = 3, .place = {210, 165}},
    {.page = 3, .place = {360, 165}},
    {.page = 3, .place = {510, 165}},
    {.page = 3, .place = {660, 165}},
};

constexpr Vec2 kArrow1Points[3] = {{17, 138}, {58, 76}, {98, 15}};
constexpr Vec2 kArrow2Points[3] = {{88, 132}, {84, 60}, {28, 27}};
constexpr Vec2 kFragranceCircle{293, 794};
constexpr Vec2 kCombHintEnd{370, 480};
// The water and the mist leave the held tool at their emitter and act where the contact marker
// is: turned (clockwise, from the straight fall of their definitions) so that they fly from the
// one to the other, (-10, 90) to (-125, 1) and (0, 90) to (-40, 70) from the finger.
constexpr float kShowerAim = 32.3f;
constexpr float kSprayAim = 63.4f;
// Seconds after a tool is put down mid-step, with no progress since, before its hint returns.
constexpr float kHintAgainDelay = 6.0f;
constexpr Vec2 kFinishCircle{364, 655};

constexpr const char* kPraise[6] = {
    "i look so doffrents.mp3", "i loved it.mp3",          "its amazing.mp3",
    "its beautiful.mp3",       "its much better now.mp3", "wow.mp3",
};
constexpr const char* kClosingPraise[5] = {
    "i look so doffrents.mp3", "i loved your work.mp3",   "thanks for all the help.mp3",
    "i look so doffrents.mp3", "its much better now.mp3",
};

// Where the conditioner and shower hints rub over the hair.
const std::vector<Vec2> kRubMoves = {{367, 614}, {365, 470}, {460, 730}, {460, 440}};

void play(const char* file, bool loop = false) {
    AudioEngine::instance().playEffect(file, loop);
}

void stopAndHide(Node* node) {
    node->stopAllActions();
    node->setVisible(false);
}

// The probe rectangle of a stroke, the size of the contact marker's image, around `centre` in
// the arrow's space, against each checkpoint's box.
std::array<bool, 3> probe(Vec2 centre, Size size, Sprite* const (&points)[3]) {
    Rect r{centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
    std::array<bool, 3> out{};
    for (size_t k = 0; k < 3; ++k)
        out[k] = r.intersectsRect(points[k]->getBoundingBox());
    return out;
}

CheckpointTags tagsOf(Sprite* const (&points)[3]) {
    return {points[0]->getTag(), points[1]->getTag(), points[2]->getTag()};
}

void setTags(Sprite* const (&points)[3], const CheckpointTags& tags) {
    for (size_t k = 0; k < 3; ++k)
        points[k]->setTag(tags[k]);
}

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

}  // namespace

bool HairSalonScene::init() {
    if (!Layer::init()) return false;
    const float s = layout::scale();

    touch_listener = addSceneTouchListener(this);
    tool_stage = 1;
    stroke_no = 1;
    step_no = -1;
    hair_frame = 1;

    bg = Sprite::create("hair view bg.png");
    bg->setScale(s);
    bg->setPosition(layout::point(384, 512));
    addChild(bg);
    panel_bar = Sprite::create("Panel.png");
    panel_bar->setScale(layout::rx(), layout::ry());
    panel_bar->setPosition(layout::point(384, -10));
    panel_bar->setAnchorPoint({0.5f, 0});
    panel_bar->setGlobalZOrder(20);
    addChild(panel_bar);
    body = Sprite::create("hair_body.png");
    body->setScale(layout::rx(), layout::ry());
    body->setPosition(layout::point(368, 445));
    addChild(body);
    hair = Sprite::create(layout::format(table_.hairPattern, 1));
    hair->setScale(layout::rx(), layout::ry());
    hair->setPosition(layout::point(370, 525));
    addChild(hair);
    cream = Sprite::create("flow_Creem.png");
    cream->setScale(layout::rx(), layout::ry());
    cream->setPosition(layout::point(362, 613));
    cream->setOpacity(0);
    addChild(cream);

    buildPanel();

    hand_hint = Sprite::create("hand_indigation.png");
    hand_hint->setScale(layout::rx(), layout::ry());
    hand_hint->setPosition(layout::point(370, 521));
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

    // Opacity 255 marks the items that can be taken; the others are greyed as well, so that a
    // band that is not offered does not look like the one the hand points at.
    schedule(
        [this](float) {
            for (int i = 1; i <= kHairItemCount; ++i)
                items[i]->setColor(items[i]->getOpacity() == 255 ? Color3B::white()
                                                                 : Color3B{110, 110, 125});
        },
        0, "grey_unoffered");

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
        slot_pos[i] = kSlots[i].place;
    panel_layer->runAction(
        Sequence::create(DelayTime::create(1.0f), MoveTo::create(1.0f, Vec2{0, 0})));

    for (int i = 1; i <= kHairItemCount; ++i) {
        items[i] = Sprite::create(layout::format("penal_item_%d.png", i));
        items[i]->setScale(layout::rx(), layout::ry());
        items[i]->setGlobalZOrder(275);
        items[i]->setOpacity(150);
        items[i]->setPosition(slot_pos[i]);
        pages[kSlots[i].page]->addChild(items[i]);
        items[i]->setGlobalZOrder(250);
        held[i] = Sprite::create(layout::format("hair_use_tool_%d.png", i));
        held[i]->setScale(layout::rx(), layout::ry());
        held[i]->setGlobalZOrder(275);
        layout::park(held[i]);
        addChild(held[i]);
    }
    items[kCream]->setOpacity(255);
}

void HairSalonScene::addArrows() {
    const float s = layout::scale();
    auto addHand = [](Sprite* arrow) {
        Sprite* hand = Sprite::create("hand_indigation.png");
        hand->setPosition(370, 521);
        hand->setVisible(false);
        hand->setGlobalZOrder(500);
        arrow->addChild(hand);
        return hand;
    };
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
    applyScale(arrow2, table_.arrow2Start);
    layout::park(arrow2);
    arrow2->setGlobalZOrder(500);
    addChild(arrow2);
    arrow2_hand = addHand(arrow2);
    addPoints(arrow2, kArrow2Points, arrow2_points);
}

// --- Touch handlers ------------------------------------------------------------------------

void HairSalonScene::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    pick(convertToNodeSpace(touches.front()->getLocation()));
}

void HairSalonScene::pick(Vec2 p) {
    for (int i = 1; i <= kHairItemCount; ++i) {
        if (!layout::hits(items[i], p) || items[i]->getOpacity() != 255 || touch_locked) continue;
        touch_locked = true;
        stopAndHide(hand_hint);
        unschedule("hint_again");
        tool_no = i;
        if (const BandItem* band = bandItem(table_, i)) {
            pickBand(*band);
        } else if (i == kShower) {
            play("Shower.mp3", true);
        } else if (i == kComb) {
            arrow_Effect();
            arrow1_hand->setPosition(62, 116);
            later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
        } else if (i >= kFirstFragrance) {
            circle_hint->setPosition(
                layout::point(i < kFirstFinish ? kFragranceCircle : kFinishCircle));
            circle_hint->setVisible(true);
            play(kClick);
        } else if (i == kCream || i == kSpray) {
            play(kClick);
        }
    }
}

void HairSalonScene::pickBand(const BandItem& band) {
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
    const Vec2 world = touches.front()->getLocation();
    const Vec2 p = convertToNodeSpace(world);
    // A drop in the first group may start finger strokes, checked in this same event.
    if (tool_no == kCream) {
        rubConditioner(p);
    } else if (tool_no == kShower) {
        shower(p);
    } else if (tool_no == kComb) {
        comb(p, world);
    } else if (const BandItem* band = bandItem(table_, tool_no)) {
        dropBand(*band, p);
    }
    if (tool_no == kSpray) {
        spray(p);
    } else if (tool_no >= kFirstFragrance && tool_no <= kHairItemCount) {
        dropOnCustomer(p);
    } else if (tool_no == kFingerStrokes) {
        fingerStroke(p, world);
    }
}

void HairSalonScene::playRubSound(const char* file) {
    if (rub_busy) return;
    rub_busy = true;
    play(file);
    later(&HairSalonScene::rub_Sound, 0.5f, "rub_Sound");
}

void HairSalonScene::rubConditioner(Vec2 p) {
    showHeld(kCream, true);
    held[kCream]->setPosition(p);
    tip->setPosition(p.x - 40, p.y + 70);
    stopAndHide(hand_hint);
    if (!layout::overlaps(tip, cream) || cream->getOpacity() == 255) return;
    playRubSound("soap rub.mp3");
    if (cream->getOpacity() < 250) {
        cream->setOpacity(uint8_t(cream->getOpacity() + 1));
        return;
    }
    cream->setOpacity(255);
    cream->setTag(kCreamOn);
    showToolParticle(0);
    showHeld(kCream, false);
    layout::park(held[kCream]);
    tool_no = 0;
    tool_stage += 1;
    step_no += 1;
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
    step_no += 1;
    tool_no = 0;
    later(&HairSalonScene::sound_effect, 0.5f, "sound_effect");
    later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
    later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    tool_effect();
}

void HairSalonScene::comb(Vec2 p, Vec2 world) {
    showHeld(kComb, true);
    held[kComb]->setGlobalZOrder(600);
    held[kComb]->setPosition(p.x - 40, p.y + 50);
    tip->setScale(0.05f * layout::scale());
    tip->setPosition(p.x - 80, p.y + 70);

    const Vec2 q = arrow1->convertToNodeSpace(world);
    const Size size = tip->getContentSize();
    CheckpointTags tags = tagsOf(arrow1_points);
    StrokeStep step = advanceCheckpoints(
        tags, layout::overlaps(tip, arrow1),
        probe({q.x - 60 * layout::rx(), q.y + 50 * layout::ry()}, size, arrow1_points),
        StrokeTool::Comb);
    setTags(arrow1_points, tags);
    if (step.startPassed) {
        play(kStrokeTap);
        stopAndHide(arrow1_hand);
    }
    if (step.examined) hair_texture_Change();
}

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
    if (drop.pinStays) held[i]->setPosition(circle_hint->getPosition());
    layout::park(circle_hint);
    circle_hint->setVisible(false);
    items[i]->setVisible(true);
    items[i]->setOpacity(150);
    if (drop.readiesSpray) items[kSpray]->setOpacity(255);
    if (!drop.pinStays) held[i]->setVisible(false);
    later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    if (drop.changesHair) hair_frame += 1;
    tool_no = 0;
    if (drop.readiesSpray) {
        step_no = 6;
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
    playRubSound("hair move sound.mp3");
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
    tool_stage = kSprayStage;
    step_no = 7;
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
    if (!voice_busy) {
        voice_busy = true;
        later(&HairSalonScene::sound_true, 2.0f, "sound_true");
        play(kFragranceLine);
    }
    later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
    if (tool_no < kFirstFinish) {
        tool_stage = 9;
        tool_effect();
        step_no = 8;
        finish_particle->setPosition(item->getPosition());
        showToolParticle(0);
        later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
    } else {
        tool_stage = kLastStage;
        voice_busy = false;
        hair_frame = 20;
        rendum_Sound();
        finish_particle->setPosition(item->getPosition());
        later(&HairSalonScene::showToolParticle, 1.0f, "showToolParticle");
        tool_effect();
        if (settings_panel) settings_panel->penal_open();
    }
    tool_no = 0;
}

void HairSalonScene::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    putDown();
}

void HairSalonScene::putDown() {
    if (tool_no == kCream || tool_no == kShower || tool_no == kSpray) {
        AudioEngine::instance().stopAllEffects();
        showHeld(tool_no, false);
        layout::park(held[tool_no]);
        layout::park(shower_particle);
        layout::park(spray_particle);
    } else if (tool_no == kComb) {
        layout::park(arrow1);
        showHeld(kComb, false);
    } else if (bandItem(table_, tool_no)) {
        layout::park(circle_hint);
        showHeld(tool_no, false);
    } else if (tool_no >= kFirstFragrance && tool_no <= kHairItemCount) {
        showHeld(tool_no, false);
        layout::park(held[tool_no]);
    } else if (tool_no == kFingerStrokes) {
        later(&HairSalonScene::hand_indigatiom, 0.5f, "hand_indigatiom");
        later(&HairSalonScene::Touch_true, 0.5f, "Touch_true");
        return;
    } else {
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
    layout::park(arrow);
    setTags(points, {kCheckpointOpen, kCheckpointOpen, kCheckpointOpen});
    hair_frame += 1;
    stroke_no += 1;
    rendum_Sound();
    showHair();
    arrow_Effect();
    return true;
}

void HairSalonScene::hair_texture_Change() {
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
        items[i]->setOpacity(150);
    if (tool_stage >= 1 && tool_stage <= 3) {
        items[tool_stage]->setOpacity(255);
        return;
    }
    if (tool_stage < 4 || tool_stage > 9) return;
    panel_layer->runAction(MoveTo::create(0.5f, Vec2{panel_layer->getPosition().x - 768, 0}));
    if (tool_stage <= 7) {
        if (table_.slideOffer) items[table_.slideOffer]->setOpacity(255);
    } else {
        const int first = tool_stage == 8 ? kFirstFragrance : kFirstFinish;
        for (int i = first; i < first + 5; ++i)
            items[i]->setOpacity(255);
    }
}

void HairSalonScene::placeSecondArrow(const StrokeEntry& e) {
    arrow2->setPosition(layout::point(e.place));
    applyScale(arrow2, e.scale);
    if (e.rotate) arrow2->setRotation(e.rotation);
}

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
    if (e->hidePin) held[4]->setVisible(false);
    if (e->offer) items[e->offer]->setOpacity(255);
    if (e->step >= 0) step_no = e->step;
    if (e->returnComb && tool_no >= 1 && tool_no <= kHairItemCount) {
        showHeld(tool_no, false);
    }
    if (e->fingerStrokes) {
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

void HairSalonScene::sound_effect(float) {
    switch (step_no) {
        case -1:
            step_no = 0;
            play("hey i wish to have great hairstyle today.mp3");
            break;
        case 0:
            play("apply the condisner.mp3");
            break;
        case 1:
            play("shower plz.mp3");
            break;
        case 2:
            play("comb the hair.mp3");
            break;
        case 4:
        case 5: {
            bool pin = false;
            for (int32_t s : table_.pinPromptStrokes)
                pin = pin || s == stroke_no;
            play(pin ? "apply Black pin.mp3" : "put the rubberbands.mp3");
            break;
        }
        case 6:
            play("apply hair spray.mp3");
            break;
        case 7:
            play("apply the fregrance.mp3");
            break;
        default:
            break;
    }
}

void HairSalonScene::loopHand(Sprite* hand, Vec2 start, float startTime,
                              const std::vector<Vec2>& moves, float moveTime) {
    hand->stopAllActions();
    std::vector<FiniteTimeAction*> steps{Show::create(), MoveTo::create(startTime, start)};
    for (Vec2 m : moves)
        steps.push_back(MoveTo::create(moveTime, m));
    hand->runAction(RepeatForever::create(Sequence::create(steps)));
}

void HairSalonScene::hand_indigatiom(float) {
    auto design = [](std::initializer_list<Vec2> points) {
        std::vector<Vec2> out;
        for (Vec2 p : points)
            out.push_back(layout::point(p));
        return out;
    };
    std::vector<Vec2> rub;
    for (Vec2 m : kRubMoves)
        rub.push_back(layout::point(m));

    switch (step_no) {
        case 0:
            sound_effect(0);
            hand_hint->setPosition(layout::point(140, 130));
            loopHand(hand_hint, layout::point(140, 130), 0, rub, 0.5f);
            break;
        case 1:
            sound_effect(0);
            hand_hint->setPosition(layout::point(427, 88));
            loopHand(hand_hint, layout::point(427, 88), 0.5f, rub, 0.5f);
            break;
        case 2:
            // Until the comb is in the hand, the hand leads from the comb to its stroke.
            if (tool_no != kComb) {
                const Vec2 comb = convertToNodeSpace(
                    items[kComb]->getParent()->convertToWorldSpace(items[kComb]->getPosition()));
                const StrokeEntry* e = strokeEntry(table_, stroke_no);
                const bool combing = e && e->arrow == StrokeArrow::First;
                loopHand(hand_hint, comb, 0, {layout::point(combing ? e->place : kCombHintEnd)},
                         2.0f);
            }
            loopHand(arrow1_hand, {62, 116}, 0, {{137, -5}}, 2.0f);
            break;
        case 3:
            sound_effect(0);
            arrow2_hand->stopAllActions();
            arrow2_hand->runAction(RepeatForever::create(Sequence::create(
                {Show::create(), MoveTo::create(0, {128, 112}), MoveTo::create(2.0f, {123, 32}),
                 MoveTo::create(2.0f, {64, 2})})));
            break;
        case 4:
            if (!table_.pinHints.empty()) {
                hand_hint->stopAllActions();
                for (const PinHint& h : table_.pinHints) {
                    if (h.stroke != stroke_no) continue;
                    circle_hint->setPosition(layout::point(h.circle));
                    const Vec2 c = circle_hint->getPosition();
                    loopHand(hand_hint, layout::point(h.start), 0, {c + layout::point(4, -4)},
                             2.0f);
                    break;
                }
                sound_effect(0);
            } else if (table_.bandHintGesture) {
                sound_effect(0);
                loopHand(hand_hint, layout::point(297, 61), 0, design({{439, 489}}), 2.0f);
            }
            break;
        case 5:
            sound_effect(0);
            if (table_.bandHintToCircle) {
                circle_hint->setPosition(layout::point(table_.bandCircle));
                const Vec2 c = circle_hint->getPosition();
                loopHand(hand_hint, layout::point(509, 61), 0, {c + layout::point(4, -4)}, 2.0f);
            } else {
                loopHand(hand_hint, layout::point(509, 61), 0, design({{413, 472}}), 2.0f);
            }
            break;
        case 6:
            sound_effect(0);
            hand_hint->setPosition(layout::point(table_.sprayHintStart));
            loopHand(hand_hint, layout::point(690, 124), 0,
                     design({{301, 768}, {404, 558}, {505, 748}}), 0.5f);
            break;
        case 7:
            sound_effect(0);
            loopHand(hand_hint, layout::point(420, 74), 0, design({{353, 788}}), 2.0f);
            break;
        case 8:
            loopHand(hand_hint, layout::point(420, 74), 0, design({{404, 634}}), 2.0f);
            break;
        default:
            break;
    }
}

void HairSalonScene::rendum_Sound() {
    if (voice_busy) return;
    const uint32_t r = Random::instance().next32();
    if (hair_frame < 19) {
        voice_busy = true;
        later(&HairSalonScene::sound_true, 5.0f, "sound_true");
        play(kPraise[r % 6]);
    } else if (hair_frame == 20) {
        voice_busy = true;
        later(&HairSalonScene::sound_true, 5.0f, "sound_true");
        play(kClosingPraise[r % 5]);
    }
}

void HairSalonScene::showToolParticle(float) {
    AudioEngine::instance().stopAllEffects();
    play("particle_sparkle.mp3");
    finish_particle->resetSystem();
}

void HairSalonScene::hint_again(float) {
    if (tool_no != 0 || tool_stage >= kLastStage) return;
    // The comb's hint has no voice of its own; here its prompt comes back with the hand.
    if (step_no == 2) sound_effect(0);
    hand_indigatiom(0);
}

void HairSalonScene::Touch_true(float) {
    touch_locked = false;
}

void HairSalonScene::rub_Sound(float) {
    rub_busy = false;
}

void HairSalonScene::sound_true(float) {
    voice_busy = false;
}

void HairSalonScene::showHeld(int i, bool inHand) {
    items[i]->setVisible(!inHand);
    held[i]->setVisible(inHand);
}

void HairSalonScene::later(void (HairSalonScene::*callback)(float), float delay, const char* key) {
    scheduleOnce([this, callback](float dt) { (this->*callback)(dt); }, delay, key);
}
