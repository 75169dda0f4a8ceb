/*
 * Shows three style pictures that slide in one after another, and fades to a salon scene when one
 * is tapped. init builds the sprites from kPictures, and onTouchesBegan uses the same index to
 * find the scene and fade time of the picture that was hit. The home button and the Back key both
 * lead to Level_Screen instead. Touches and Back are ignored while the shared flag isReviewRunning
 * is set.
 */
#include "shell/Hair_Level.hpp"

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
#include "shell/Level_Screen.hpp"

using namespace lumi;

namespace {

// Pictures and salons are matched crosswise.
struct StylePicture {
    Vec2 start;
    float delay;
    Vec2 rest;
    const char* scene;
    float fade;
};
constexpr StylePicture kPictures[3] = {
    {{391, 1750}, 0.5f, {391, 750}, "Level_3", 1.0f},
    {{-580, 350}, 1.0f, {180, 350}, "Level_1", 1.0f},
    {{1600, 350}, 1.5f, {600, 350}, "Level_2", 0.5f},
};

}  // namespace

Scene* Hair_Level::createScene() {
    return sceneWith<Hair_Level>();
}

Hair_Level* Hair_Level::create() {
    return initialisedOrNull(new Hair_Level());
}

bool Hair_Level::init() {
    if (!Layer::init()) return false;
    const float s = layout::scale();

    // Cleared on entry, because a flag left set by an earlier screen would make this one ignore
    // touches and Back.
    isReviewRunning = false;
    requestFullAdAfter(this, 0.7f);

    // The callback uses key_listener_, which is assigned just below; the one-second delay means it
    // is set by then.
    scheduleOnce([this](float dt) { enableKeypad(dt); }, 1.0f, "enableKeypad");
    key_listener_ = addBackKeyListener(this);
    touch_listener_ = addSceneTouchListener(this);

    background_ = Sprite::create("Level_bg.png");
    background_->setPosition(layout::point(384, 512));
    addChild(background_);
    background_shine_ = ParticleSystem::create("bgshine.plist");
    background_shine_->setPosition(layout::point(384, 512));
    addChild(background_shine_);

    for (int n = 1; n <= 3; ++n) {
        const StylePicture& p = kPictures[n - 1];
        Sprite* picture = Sprite::create(layout::format("Level_%d.png", n));
        picture->setPosition(layout::point(p.start));
        picture->setScale(s);
        addChild(picture);
        picture->runAction(Sequence::create(DelayTime::create(p.delay),
                                            MoveTo::create(0.5f, layout::point(p.rest))));
        pictures_[n - 1] = picture;
    }

    home_button_ = Sprite::create("setting_2.png");
    home_button_->setPosition(layout::point(-560, 975));
    home_button_->setScale(s);
    addChild(home_button_);
    home_button_->runAction(
        Sequence::create(DelayTime::create(1.5f), MoveTo::create(0.5f, layout::point(60, 965))));

    burst_ = ParticleSystem::create("New_Event_Complete.plist");
    burst_->setPosition(layout::point(384, 512));
    // Kept quiet until a picture is tapped, when resetSystem starts it at that picture.
    burst_->stopSystem();
    addChild(burst_);
    return true;
}

void Hair_Level::enableKeypad(float) {
    key_listener_->setEnabled(true);
}

void Hair_Level::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isReviewRunning) return;
    Vec2 p = layout::lastTouchIn(this, touches);
    Stage& stage = Stage::instance();

    for (int n = 1; n <= 3; ++n) {
        Sprite* picture = pictures_[n - 1];
        if (!layout::hits(picture, p)) continue;
        const StylePicture& style = kPictures[n - 1];
        // Made before input is switched off: if there is no scene, the method returns with the
        // screen still usable.
        Scene* salon = createGameScene(style.scene);
        if (!salon) return;
        stage.eventDispatcher().setEnabled(false);
        AudioEngine::instance().playEffect("particle_sparkle.mp3");
        picture->runAction(layout::pressBounce());
        // Takes the picture's current position rather than its resting place, as it may still be
        // sliding in.
        burst_->setPosition(picture->getPosition());
        burst_->resetSystem();
        stage.replaceSceneWithFade(salon, style.fade);
        return;
    }
    if (layout::hits(home_button_, p)) {
        AudioEngine::instance().playEffect("tap button.mp3");
        stage.eventDispatcher().setEnabled(false);
        home_button_->runAction(layout::pressBounce());
        stage.replaceSceneWithFade(Level_Screen::createScene(), 1.0f);
    }
}

void Hair_Level::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void Hair_Level::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

void Hair_Level::onExitTransitionDidStart() {
    // Withdraws the request made in init as soon as the scene begins to leave, so it cannot
    // outlast a short visit.
    cancelFullAdRequest(this);
    Layer::onExitTransitionDidStart();
}

void Hair_Level::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::Back || isReviewRunning) return;
    // Stops a second Back press from starting another scene change during the fade.
    key_listener_->setEnabled(false);
    Stage::instance().replaceSceneWithFade(Level_Screen::createScene(), 0.7f);
}
