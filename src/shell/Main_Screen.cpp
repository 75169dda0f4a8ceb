/*
 * Builds the title screen in two stages and takes its input. init puts the moving parts away from
 * their resting places or at scale 0, with touch switched off; a second later Entery_Effect sends
 * them in and set_touch_on opens the touch listener. A tap that hits the title or a button closes
 * the listener again, and except for the play button, which leaves for the chooser, it also
 * schedules set_touch_on to reopen it. The back key has its own pause, ended by enableKeypad.
 */
#include "shell/Main_Screen.hpp"

#include "BuildSettings.hpp"
#include "app/Globals.hpp"
#include "app/Layout.hpp"
#include "app/SceneFactory.hpp"
#include "app/SoundSwitches.hpp"
#include "bridge/CommanBridge.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Host.hpp"
#include "platform/input/EventDispatcher.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/TextureCache.hpp"
#include "shell/Level_Screen.hpp"

using namespace lumi;

namespace {

constexpr const char* kBackground = "mainscreen_bg.png";
constexpr const char* kTitle = "mainscreen_title.png";
constexpr const char* kShine = "shine_1.png";
constexpr const char* kCharacter = "Chreater.png";
constexpr const char* kPlay = "mainscreen_play.png";
constexpr const char* kMoreApps = "mainscreen_moreapp.png";

// Used by both preparePictures and init, so the picture loaded ahead is the one shown as long as
// the switch has not changed in between.
const char* soundPicture() {
    return isMusicOn ? "mainscreen_soundon.png" : "mainscreen_soundof.png";
}

// These points are in the title's own space: the shines are its children and so follow its fall,
// hops and wobble. The loop in init and the random index in Sine_Effect both rely on there being
// five.
constexpr Vec2 kShinePlaces[5] = {{45, 162}, {332, 133}, {475, 142}, {28, 29}, {456, 53}};

// Bounce in, two hops, a little wobble: the idle loop of the title and the two lower buttons.
Action* idleLoop(Vec2 target, float moveSeconds, float jumpHeight) {
    // The first pass brings the node in from where init put it. In later passes it already stands
    // at the target, so the move is only a pause of moveSeconds. The wobble ends at 0 so that the
    // next pass starts upright. For the title one pass takes 1 + 1 + 2 = 4 seconds.
    return RepeatForever::create(Sequence::create({
        EaseBounceInOut::create(MoveTo::create(moveSeconds, target)),
        JumpTo::create(1.0f, target, jumpHeight, 2),
        RotateTo::create(0.5f, -10),
        RotateTo::create(0.5f, 0),
        RotateTo::create(0.5f, 10),
        RotateTo::create(0.5f, 0),
    }));
}

}  // namespace

Scene* Main_Screen::createScene() {
    return sceneWith<Main_Screen>();
}

Main_Screen* Main_Screen::create() {
    return initialisedOrNull(new Main_Screen());
}

void Main_Screen::preparePictures() {
    for (const char* name : {kBackground, kTitle, kShine, kCharacter, kPlay, kMoreApps})
        TextureCache::instance().addImage(name);
    TextureCache::instance().addImage(soundPicture());
}

bool Main_Screen::init() {
    if (!Layer::init()) return false;
    const float s = layout::scale();

    scheduleOnce([this](float dt) { enableKeypad(dt); }, 1.0f, "enableKeypad");
    key_listener_ = addBackKeyListener(this);

    touch_listener_ = addSceneTouchListener(this);
    touch_listener_->setEnabled(false);

    background_ = Sprite::create(kBackground);
    background_->setPosition(layout::point(384, 512));
    addChild(background_, 0);

    title_ = Sprite::create(kTitle);
    title_->setPosition(layout::point(505, 1540));
    title_->setScale(s);
    addChild(title_, 2);
    for (int i = 0; i < 5; ++i) {
        shines_[i] = Sprite::create(kShine);
        shines_[i]->setScale(0);
        shines_[i]->setPosition(layout::point(kShinePlaces[i]));
        title_->addChild(shines_[i], 2);
    }

    character_ = Sprite::create(kCharacter);
    character_->setPosition(layout::point(-588, 407));
    character_->setScale(s);
    addChild(character_, 2);

    play_button_ = Sprite::create(kPlay);
    play_button_->setPosition(layout::point(557, 102));
    play_button_->setScale(0);
    addChild(play_button_, 2);

    sound_button_ = Sprite::create(soundPicture());
    sound_button_->setPosition(layout::point(438, -500));
    sound_button_->setScale(s);
    addChild(sound_button_, 2);

    more_apps_button_ = Sprite::create(kMoreApps);
    more_apps_button_->setPosition(layout::point(700, -500));
    more_apps_button_->setScale(s);
    addChild(more_apps_button_, 2);

    burst_ = ParticleSystem::create("New_Event_Complete.plist");
    burst_->setPosition(layout::point(437, 221));
    burst_->stopSystem();
    addChild(burst_, 2);

    scheduleOnce([this](float dt) { Entery_Effect(dt); }, 1.0f, "Entery_Effect");
    scheduleOnce([this](float dt) { set_touch_on(dt); }, 1.0f, "set_touch_on");
    AudioEngine::instance().playBackgroundMusic("bg_music.mp3", true);
    return true;
}

void Main_Screen::Entery_Effect(float) {
    const float s = layout::scale();
    AudioEngine::instance().playEffect("title.mp3");
    title_->runAction(idleLoop(layout::point(505, 890), 1.0f, 20));

    // Two actions run side by side, because RepeatForever has no end and nothing could follow it
    // in a sequence. The growth ends at 2.5 seconds and the turning starts at 2, so they overlap
    // by half a second.
    play_button_->runAction(Sequence::create(DelayTime::create(1.5f), ScaleTo::create(1.0f, s)));
    play_button_->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(2.0f), RotateTo::create(4.0f, 720))));

    sound_button_->runAction(idleLoop(layout::point(438, 325), 1.8f, 10));
    character_->runAction(
        Sequence::create(DelayTime::create(1.0f),
                         EaseBounceInOut::create(MoveTo::create(1.0f, layout::point(325, 407)))));
    more_apps_button_->runAction(idleLoop(layout::point(700, 325), 2.2f, 10));

    schedule([this](float dt) { Sine_Effect(dt); }, 10.0f, kRepeatForever, 1.0f, "Sine_Effect");
}

void Main_Screen::Sine_Effect(float) {
    const float s = layout::scale();
    Sprite* shine = shines_[Random::instance().rangeInt(0, 4)];
    // The sequence lasts 1 + 1 + 3 + 3 + 1 = 9 seconds, less than the 10 between two calls, so a
    // shine drawn twice running has shrunk to 0 before it starts again. Keep it shorter than the
    // interval, or two sequences would work on one sprite.
    shine->runAction(Sequence::create({
        DelayTime::create(1.0f),
        ScaleTo::create(1.0f, s),
        RotateTo::create(3.0f, 720),
        RotateTo::create(3.0f, -720),
        ScaleTo::create(1.0f, 0),
    }));
}

void Main_Screen::set_touch_on(float) {
    touch_listener_->setEnabled(true);
}

void Main_Screen::enableKeypad(float) {
    key_listener_->setEnabled(true);
}

void Main_Screen::setTouchOnAfter(float delay) {
    scheduleOnce([this](float dt) { set_touch_on(dt); }, delay, "set_touch_on");
}

void Main_Screen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    Vec2 p = layout::lastTouchIn(this, touches);
    AudioEngine& audio = AudioEngine::instance();

    if (layout::hits(title_, p)) {
        touch_listener_->setEnabled(false);
        audio.playEffect("title.mp3");
        setTouchOnAfter(2.0f);
        title_->runAction(layout::pressBounce());
    } else if (layout::hits(sound_button_, p)) {
        touch_listener_->setEnabled(false);
        setTouchOnAfter(1.0f);
        sound_button_->runAction(layout::pressBounce());
        audio.playEffect("tap button.mp3");
        // isMusicOn is read before setSoundSwitches is called, so each branch puts up the picture
        // of the state being entered.
        if (isMusicOn) {
            sound_button_->setTexture("mainscreen_soundof.png");
            setSoundSwitches(false);
        } else {
            sound_button_->setTexture("mainscreen_soundon.png");
            setSoundSwitches(true);
        }
    } else if (layout::hits(play_button_, p)) {
        // No set_touch_on is scheduled here: the screen is on its way out, and a tap let in during
        // the half-second fade could start another.
        touch_listener_->setEnabled(false);
        audio.playEffect("particle_sparkle.mp3");
        play_button_->runAction(layout::pressBounce());
        burst_->setPosition(play_button_->getPosition());
        burst_->resetSystem();
        Stage::instance().replaceSceneWithFade(Level_Screen::createScene(), 0.5f);
    } else if (layout::hits(more_apps_button_, p)) {
        touch_listener_->setEnabled(false);
        more_apps_button_->runAction(layout::pressBounce());
        // Touch comes back after a second whatever the gate decides. The callback that opens the
        // page captures nothing, so it does not depend on this screen still being there.
        setTouchOnAfter(1.0f);
        CommanBridge::getInstance()->throughParentalGate(
            ways::kDeveloperPage, [] { Host::instance().openURL(build::kDeveloperPageUrl); });
    }
}

void Main_Screen::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void Main_Screen::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

void Main_Screen::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::Back || isReviewRunning) return;
    CommanBridge::getInstance()->showExitDialog();
    // Off for a second so that a quick second press does not ask for the dialog again. The timer
    // switches it back on whether or not the dialog has been answered.
    key_listener_->setEnabled(false);
    scheduleOnce([this](float dt) { enableKeypad(dt); }, 1.0f, "enableKeypad");
}
