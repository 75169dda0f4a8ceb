/*
 * Puts a popup in front of an action and runs the action only after a long enough press. Outside
 * family mode throughParentalGate() runs it at once; otherwise it hands it to a gate added to the
 * running scene. Pressing the hold button starts a timer, and lifting or sliding off stops it.
 * When the timer runs out, the gate takes the action out, closes itself and then calls it. The
 * close button and the back key close the gate without running the action.
 */
#include "bridge/ParentalGate.hpp"

#include "app/Globals.hpp"
#include "app/Layout.hpp"
#include "app/Pictures.hpp"
#include "app/SceneFactory.hpp"
#include "bridge/CommanBridge.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventDispatcher.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/input/Touch.hpp"

using namespace lumi;

namespace {

constexpr const char* kGateName = "ParentalGate";
constexpr uint8_t kDimmerOpacity = 150;
// Above the settings panel's menu (global z 100), which would otherwise be drawn over the gate
// and take its touches first.
constexpr float kGateGlobalZ = 200;

// Places in the panel's own space (580 x 420).
struct GatePicture {
    const char* image;
    Vec2 place;
};
constexpr GatePicture kTitle{.image = "PG_Title.png", .place = {290, 349}};
constexpr GatePicture kHint{.image = "PG_Hint.png", .place = {290, 245}};
constexpr GatePicture kHoldButton{.image = "PG_Hold_Button.png", .place = {290, 110}};
constexpr GatePicture kCloseButton{.image = "Rate_Close_Button.png", .place = {537, 368}};

}  // namespace

// Gives null when init() fails; the gate is then released, and the action it was given goes with
// it.
ParentalGate* ParentalGate::create(std::function<void()> leave) {
    return initialisedOrNull(new ParentalGate(std::move(leave)));
}

bool ParentalGate::init() {
    if (!Layer::init()) return false;
    std::string missing;
    // All pictures used below are on this list and checked before a listener or sprite is made, so
    // a failure leaves nothing half built. A picture added to the gate belongs here too.
    if (!picturesLoad({"RP_BG.png", "PG_Back_Panel.png", kTitle.image, kHint.image,
                       kHoldButton.image, kCloseButton.image},
                      missing)) {
        log("bridge", "parental gate not shown: cannot load " + missing);
        return false;
    }
    const float rx = layout::rx(), ry = layout::ry();
    setGlobalZOrder(kGateGlobalZ);

    auto* touches = EventListenerTouchOneByOne::create();
    // Swallowing works together with onTouchBegan() returning true: a claimed touch goes no
    // further to listeners behind the gate.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    // The handler does not ask which finger was lifted, so a second finger leaving the screen also
    // ends a hold.
    touches->onTouchEnded = [this](Touch*, Event*) { endHold(); };
    touches->onTouchCancelled = [this](Touch*, Event*) { endHold(); };
    Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
    addBackKeyListener(this);

    Sprite* dimmer = Sprite::create("RP_BG.png");
    dimmer->setScale(rx, ry);
    dimmer->setPosition(layout::point(384, 512));
    dimmer->setOpacity(kDimmerOpacity);
    addChild(dimmer);

    panel_ = Sprite::create("PG_Back_Panel.png");
    panel_->setScale(rx, ry);
    panel_->setPosition(layout::point(384, 512));
    addChild(panel_);
    for (const GatePicture* picture : {&kTitle, &kHint}) {
        Sprite* sprite = Sprite::create(picture->image);
        sprite->setPosition(picture->place);
        panel_->addChild(sprite);
    }
    // The two buttons are kept as members for the hit tests; the title and hint take no touches.
    hold_button_ = Sprite::create(kHoldButton.image);
    hold_button_->setPosition(kHoldButton.place);
    panel_->addChild(hold_button_);
    close_button_ = Sprite::create(kCloseButton.image);
    close_button_->setPosition(kCloseButton.place);
    panel_->addChild(close_button_);
    return true;
}

// Every touch is the gate's while it is up, so nothing under it answers.
bool ParentalGate::onTouchBegan(Touch* touch) {
    // The buttons are children of the panel, and hits() wants the point in their parent's space.
    Vec2 p = panel_->convertToNodeSpace(touch->getLocation());
    if (layout::hits(close_button_, p)) {
        AudioEngine::instance().playEffect("tap button.mp3");
        close();
    } else if (layout::hits(hold_button_, p)) {
        // The button swells over the hold, so the grown-up sees it take.
        hold_button_->stopAllActions();
        hold_button_->runAction(ScaleTo::create(kHoldSeconds, 1.25f));
        // The timer's key also serves as the state: while "holdDone" is scheduled a hold is
        // running, and endHold() and onTouchMoved() go by that alone.
        scheduleOnce([this](float dt) { holdDone(dt); }, kHoldSeconds, "holdDone");
    }
    return true;
}

void ParentalGate::onTouchMoved(Touch* touch) {
    // Sliding back onto the button does not resume the hold, since only a new touch starts the
    // timer.
    if (!isScheduled("holdDone")) return;
    if (!layout::hits(hold_button_, panel_->convertToNodeSpace(touch->getLocation()))) endHold();
}

void ParentalGate::endHold() {
    // Touches that never began a hold also end here, for example one on the hint, and must not
    // start the shrinking action.
    if (!isScheduled("holdDone")) return;
    unschedule("holdDone");
    hold_button_->stopAllActions();
    hold_button_->runAction(ScaleTo::create(0.15f, 1.0f));
}

void ParentalGate::holdDone(float) {
    // The action is moved into a local first, because close() may destroy the gate and `leave_`
    // with it. After close() no member is used.
    std::function<void()> leave = std::move(leave_);
    close();
    if (leave) leave();
}

void ParentalGate::close() {
    // The scene may own the last reference, so this one keeps the gate alive until its removal has
    // returned.
    RefPtr<ParentalGate> self(this);
    removeFromParentAndCleanup(true);
}

// Back counts as a refusal: the gate goes and `leave_` is not called.
void ParentalGate::onKeyReleased(KeyCode key, Event* event) {
    if (key != KeyCode::Back) return;
    // The scene below must not also act on this key (the title would ask to quit).
    event->stopPropagation();
    close();
}

// --- The bridge's way out of the game -------------------------------------------------------

void CommanBridge::throughParentalGate(std::function<void()> leave) {
    if (!isFamilyMode()) {
        leave();
        return;
    }
    Scene* scene = Stage::instance().getRunningScene();
    // With no scene, or with a gate already up, the request is dropped, so a second tap does not
    // stack another gate.
    if (!scene || scene->getChildByName(kGateName)) return;
    ParentalGate* gate = ParentalGate::create(std::move(leave));
    // A gate that cannot be built keeps the way out shut: `leave` is not run.
    if (!gate) return;
    // The name is what the check above finds on the next request.
    gate->setName(kGateName);
    scene->addChild(gate, 6000);
}
