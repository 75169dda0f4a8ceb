/*
 * Builds the activity chooser and takes its input. The cards lie on top of each other at scale 0
 * and only card number current_card_, stored at cards_[current_card_ - 1], is grown. The global
 * curr_level_no carries the choice between screens: init reads it to pick the first card, and a
 * tap on a card writes it before ViewRedirect fades to that activity 0.6 seconds later.
 */
#include "shell/Level_Screen.hpp"

#include "app/Activities.hpp"
#include "app/Globals.hpp"
#include "app/Layout.hpp"
#include "app/SceneCatalogue.hpp"
#include "app/SceneFactory.hpp"
#include "bridge/CommanBridge.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventDispatcher.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "shell/Main_Screen.hpp"

using namespace lumi;

namespace {

// Opacity doubles as the arrows' switch: onTouchesBegan steps only when the arrow is at exactly
// this value, so both end-of-row values block a tap as well as dimming the arrow.
constexpr uint8_t kActive = 255;
constexpr uint8_t kEndOfRowAtEntry = 180;
constexpr uint8_t kEndOfRowAfterStep = 150;

// In a step the old card shrinks in 0.4 seconds, so the half-second wait lets it vanish before the
// new one starts to grow.
Action* cardArrives(float turn, float seconds) {
    return Sequence::create(
        DelayTime::create(0.5f),
        Spawn::create(RotateBy::create(seconds, turn), ScaleTo::create(seconds, layout::scale())));
}

}  // namespace

Scene* Level_Screen::createScene() {
    return sceneWith<Level_Screen>();
}

Level_Screen* Level_Screen::create() {
    return initialisedOrNull(new Level_Screen());
}

bool Level_Screen::init() {
    if (!Layer::init()) return false;
    const float s = layout::scale();

    // Left set, the flag would make onTouchesBegan ignore taps here.
    isReviewRunning = false;
    requestFullAdAfter(this, 0.7f);

    addBackKeyListener(this);
    touch_listener_ = addSceneTouchListener(this);

    background_ = Sprite::create("Level_bg.png");
    background_->setPosition(layout::point(384, 512));
    addChild(background_);

    home_button_ = Sprite::create("Home.png");
    home_button_->setPosition(layout::point(-560, 960));
    home_button_->setScale(s);
    home_button_->setOpacity(kActive);
    addChild(home_button_, 3);
    home_button_->runAction(
        Sequence::create(DelayTime::create(1.5f), MoveTo::create(0.5f, layout::point(90, 960))));

    previous_arrow_ = Sprite::create("LevelDone_next.png");
    previous_arrow_->setPosition(layout::point(65, 60));
    previous_arrow_->setScale(s);
    previous_arrow_->setFlippedX(true);
    addChild(previous_arrow_, 3);
    next_arrow_ = Sprite::create("LevelDone_next.png");
    next_arrow_->setPosition(layout::point(700, 60));
    next_arrow_->setScale(s);
    next_arrow_->setOpacity(kActive);
    addChild(next_arrow_, 3);

    card_count_ = int32_t(activityCards().size());
    for (const ActivityCard& c : activityCards()) {
        Sprite* card = Sprite::create(c.picture);
        card->setPosition(layout::point(384, 512));
        card->setScale(0);
        addChild(card, 0);
        cards_.push_back(card);
    }

    current_card_ = curr_level_no;
    if (current_card_ >= 1 && current_card_ <= card_count_)
        cards_[current_card_ - 1]->runAction(cardArrives(360, 0.5f));
    if (current_card_ == 1)
        previous_arrow_->setOpacity(kEndOfRowAtEntry);
    else if (current_card_ == card_count_)
        next_arrow_->setOpacity(kEndOfRowAtEntry);

    burst_ = ParticleSystem::create("ToolComplete.plist");
    burst_->setPosition(layout::point(384, 512));
    burst_->stopSystem();
    addChild(burst_, 3);
    return true;
}

// Does no range check: the caller has made sure that a card lies in that direction. Stepping +1
// from card 2 shrinks cards_[1], sets current_card_ to 3 and grows cards_[2].
void Level_Screen::stepCard(int direction) {
    const float s = layout::scale();
    Sprite* arrow = direction > 0 ? next_arrow_ : previous_arrow_;
    AudioEngine::instance().playEffect("tap button.mp3");
    // With the wait the arrow's action lasts 1.7 seconds, longer than the 0.9 the cards need to
    // change places. onTouchesBegan asks layout::idle about the arrow before it steps again.
    arrow->runAction(Sequence::create(
        {ScaleTo::create(0.25f, s / 2), ScaleTo::create(0.25f, s), DelayTime::create(1.2f)}));

    // A card still turning from an earlier step stops that move, so one card is left showing.
    Sprite* leaving = cards_[current_card_ - 1];
    leaving->stopAllActions();
    current_card_ += direction;
    // Both arrows are lit first, since the step may have left either end; the checks at the bottom
    // then dim the one that has run out. Going from 5 to 6 of six cards leaves next at 150 and
    // previous at 255.
    next_arrow_->setOpacity(kActive);
    previous_arrow_->setOpacity(kActive);
    float turn = direction > 0 ? 360.0f : -360.0f;
    leaving->runAction(
        Sequence::create(Spawn::create(RotateBy::create(0.4f, turn), ScaleTo::create(0.4f, 0)),
                         DelayTime::create(0.5f)));
    Sprite* arriving = cards_[current_card_ - 1];
    arriving->stopAllActions();
    // The card may have been stopped partway through an earlier move. RotateBy adds to the present
    // angle, so without the reset a card stopped at 90 degrees would come to rest at 450, lying on
    // its side.
    arriving->setScale(0);
    arriving->setRotation(0);
    arriving->runAction(cardArrives(360, 0.4f));
    if (direction > 0 && current_card_ == card_count_) next_arrow_->setOpacity(kEndOfRowAfterStep);
    if (direction < 0 && current_card_ == 1) previous_arrow_->setOpacity(kEndOfRowAfterStep);
}

void Level_Screen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isReviewRunning) return;
    Vec2 p = convertToNodeSpace(touches.front()->getLocation());

    // A tap on a dimmed or busy arrow is not swallowed: it falls through to the home button and
    // card tests below.
    if (layout::hits(next_arrow_, p) && next_arrow_->getOpacity() == kActive &&
        layout::idle(next_arrow_) && current_card_ < card_count_) {
        stepCard(+1);
        return;
    }
    if (layout::hits(previous_arrow_, p) && previous_arrow_->getOpacity() == kActive &&
        layout::idle(previous_arrow_) && current_card_ > 1) {
        stepCard(-1);
        return;
    }
    if (layout::hits(home_button_, p)) {
        AudioEngine::instance().playEffect("tap button.mp3");
        touch_listener_->setEnabled(false);
        home_button_->runAction(layout::pressBounce());
        Stage::instance().replaceSceneWithFade(Main_Screen::createScene(), 1.0f);
        return;
    }
    // Only the card the child sees can be taken, even while another is still shrinking away.
    if (current_card_ >= 1 && current_card_ <= card_count_) {
        const int n = current_card_;
        Sprite* card = cards_[n - 1];
        if (!layout::hits(card, p) || !layout::idle(card)) return;
        curr_level_no = n;
        scheduleOnce([this](float dt) { ViewRedirect(dt); }, 0.6f, "ViewRedirect");
        AudioEngine::instance().playEffect("particle_sparkle.mp3");
        card->runAction(layout::pressBounce());
        burst_->setPosition(card->getPosition());
        burst_->resetSystem();
        // The scene change is still 0.6 seconds off. Switching off the whole dispatcher, not just
        // the touch listener, keeps the back key from starting another change meanwhile.
        Stage::instance().eventDispatcher().setEnabled(false);
    }
}

void Level_Screen::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void Level_Screen::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

void Level_Screen::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::Back) return;
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    Stage::instance().replaceSceneWithFade(Main_Screen::createScene(), 0.5f);
}

void Level_Screen::onExitTransitionDidStart() {
    // Pairs with requestFullAdAfter in init: the request is withdrawn as soon as leaving begins,
    // not when the fade is over.
    cancelFullAdRequest(this);
    Layer::onExitTransitionDidStart();
}

void Level_Screen::ViewRedirect(float) {
    if (curr_level_no < 1 || curr_level_no > card_count_) return;
    Scene* scene = createGameScene(activityCards()[size_t(curr_level_no - 1)].scene);
    if (!scene) {
        // Nothing to fade to, so nothing would switch input back on.
        Stage::instance().eventDispatcher().setEnabled(true);
        return;
    }
    Stage::instance().replaceSceneWithFade(scene, 1.0f);
}
