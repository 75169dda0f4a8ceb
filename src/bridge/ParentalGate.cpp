/*
 * Guards the ways out of the game in family mode with a three-digit reading task.
 * throughParentalGate either runs the way out at once or puts a gate over the running scene; the
 * gate then feeds each tapped digit to gateKey until the challenge is passed or failed. A gate
 * ends through finish, or through onExit when its scene takes it away, and finished_ makes sure
 * that only one of them reports the result and runs a callback.
 */
#include "bridge/ParentalGate.hpp"

#include <vector>

#include "app/Globals.hpp"
#include "app/Layout.hpp"
#include "app/Pictures.hpp"
#include "app/SceneFactory.hpp"
#include "bridge/CommanBridge.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventDispatcher.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/input/Touch.hpp"
#include "platform/trace/Trace.hpp"

using namespace lumi;

namespace {

constexpr uint8_t kDimmerOpacity = 150;
// Above the settings panel's menu (global z 100), which would otherwise be drawn over the gate
// and take its touches first.
constexpr float kGateGlobalZ = 200;
// A tapped digit shown in its answer slot, smaller than on the pad.
constexpr float kEnteredScale = 0.6f;

// Places in the panel's own space (620 x 600).
constexpr Vec2 kTitlePlace{310, 540};
constexpr Vec2 kHintPlace{310, 462};
constexpr Vec2 kClosePlace{577, 548};
constexpr float kWordY = 380, kSlotY = 300;
// One column per digit, shared by the word and the slot under it. A larger kLength needs more
// places here, or the extra columns land at x 0.
constexpr float kWordX[GateChallenge::kLength] = {125, 310, 495};
// The pad: 1 to 5 above, 6 to 9 and 0 below.
constexpr float kKeyX[5] = {100, 205, 310, 415, 520};
constexpr float kKeyRowY[2] = {190, 85};

// The pad reads 1 to 9 and then 0, so 0 takes index 9: column 4 of the lower row, at (520, 85).
// Digit 6 has index 5 and starts that row at (100, 85).
Vec2 keyPlace(int digit) {
    int index = digit == 0 ? 9 : digit - 1;
    return {kKeyX[index % 5], kKeyRowY[index / 5]};
}

// Names the 26 pictures the gate can draw, so init can refuse before it builds anything. A picture
// added to the panel belongs in this list too.
std::vector<std::string> gatePictures() {
    std::vector<std::string> names = {"RP_BG.png",   "PG_Back_Panel.png", "PG_Title.png",
                                      "PG_Hint.png", "PG_Slot.png",       "Rate_Close_Button.png"};
    for (int d = 0; d <= 9; ++d) {
        names.push_back(layout::format("PG_Word_%d.png", d));
        names.push_back(layout::format("PG_Key_%d.png", d));
    }
    return names;
}

}  // namespace

// The digits are drawn independently, so one can occur twice.
GateChallenge GateChallenge::draw() {
    GateChallenge challenge;
    for (int& digit : challenge.digits)
        digit = Random::instance().rangeInt(0, 9);
    return challenge;
}

// With digits 7, 2, 9 the keys 7 and 2 each give Next and 9 gives Passed; 7 then 5 gives Wrong and
// leaves `entered` at 1. The length test must come first, as it keeps a completed challenge from
// reading past the array.
GateStep gateKey(GateChallenge& challenge, int digit) {
    if (challenge.entered >= GateChallenge::kLength || challenge.digits[challenge.entered] != digit)
        return GateStep::Wrong;
    ++challenge.entered;
    return challenge.entered == GateChallenge::kLength ? GateStep::Passed : GateStep::Next;
}

ParentalGate* ParentalGate::create(std::string way, std::function<void()> leave,
                                   std::function<void()> shut) {
    return initialisedOrNull(new ParentalGate(std::move(way), std::move(leave), std::move(shut)));
}

bool ParentalGate::init() {
    if (!Layer::init()) return false;
    std::string missing;
    if (!picturesLoad(gatePictures(), missing)) {
        log("bridge", "parental gate not shown: cannot load " + missing);
        return false;
    }
    // Drawn only after the pictures have loaded, so a gate that cannot be shown takes no numbers
    // from the random source and a replay stays in step.
    challenge_ = GateChallenge::draw();
    const float rx = layout::rx(), ry = layout::ry();
    setGlobalZOrder(kGateGlobalZ);

    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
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
    // Places are in the panel's own units; the panel's scale carries its children to the screen
    // size.
    auto place = [this](const std::string& image, Vec2 at) {
        Sprite* sprite = Sprite::create(image);
        sprite->setPosition(at);
        panel_->addChild(sprite);
        return sprite;
    };
    place("PG_Title.png", kTitlePlace);
    place("PG_Hint.png", kHintPlace);
    for (int i = 0; i < GateChallenge::kLength; ++i) {
        place(layout::format("PG_Word_%d.png", challenge_.digits[i]), {kWordX[i], kWordY});
        slots_[i] = place("PG_Slot.png", {kWordX[i], kSlotY});
    }
    // The index in keys_ is the digit itself, which is what onTouchBegan passes on to pressKey.
    for (int d = 0; d <= 9; ++d)
        keys_[d] = place(layout::format("PG_Key_%d.png", d), keyPlace(d));
    close_button_ = place("Rate_Close_Button.png", kClosePlace);
    return true;
}

// Every touch is the gate's while it is up, so nothing under it answers.
bool ParentalGate::onTouchBegan(Touch* touch) {
    if (finished_) return true;
    // The buttons are children of the panel, so the touch is brought into its space before it is
    // compared with them.
    Vec2 p = panel_->convertToNodeSpace(touch->getLocation());
    if (layout::hits(close_button_, p)) {
        AudioEngine::instance().playEffect("tap button.mp3");
        finish(false, "cross");
        return true;
    }
    for (int d = 0; d <= 9; ++d) {
        if (!layout::hits(keys_[d], p)) continue;
        pressKey(d);
        break;
    }
    return true;
}

// Every key sounds the same, so the ear learns nothing of the answer.
void ParentalGate::pressKey(int digit) {
    AudioEngine::instance().playEffect("tap button.mp3");
    // Read before gateKey moves `entered` on: the first right key raises it from 0 to 1, but its
    // picture belongs in slot 0.
    int slot = challenge_.entered;
    switch (gateKey(challenge_, digit)) {
        case GateStep::Wrong:
            finish(false, "wrong");
            return;
        case GateStep::Passed:
            finish(true, "answer");
            return;
        // Only the first two right digits are ever shown in their slots, because the third closes
        // the gate at once.
        case GateStep::Next: {
            Sprite* entered = Sprite::create(layout::format("PG_Key_%d.png", digit));
            entered->setScale(kEnteredScale);
            Size s = slots_[slot]->getContentSize();
            entered->setPosition({s.width / 2, s.height / 2});
            slots_[slot]->addChild(entered);
            return;
        }
    }
}

void ParentalGate::finish(bool passed, const char* why) {
    if (finished_) return;
    // Set before the gate is removed, since the removal leads to onExit, which would otherwise
    // report a second end.
    finished_ = true;
    Trace::instance().leave(way_, passed, why);
    // The chosen callback moves to a local and runs last, when the gate is off the scene. A
    // callback that asks for another way out is then not refused as busy.
    std::function<void()> then = passed ? std::move(leave_) : std::move(shut_);
    leave_ = nullptr;
    shut_ = nullptr;
    // Removal may drop the last reference to the gate, so this one keeps it alive until the
    // function returns.
    RefPtr<ParentalGate> self(this);
    removeFromParentAndCleanup(true);
    if (then) then();
}

// A gate that goes with its scene lets nothing pass.
void ParentalGate::onExit() {
    // Skipped after finish has run. Here the gate is already being taken away, so it is not
    // removed again; the way out is dropped and only the refusal runs.
    if (!finished_) {
        finished_ = true;
        Trace::instance().leave(way_, false, "gone");
        std::function<void()> shut = std::move(shut_);
        leave_ = nullptr;
        shut_ = nullptr;
        if (shut) shut();
    }
    Layer::onExit();
}

void ParentalGate::onKeyReleased(KeyCode key, Event* event) {
    if (key != KeyCode::Back) return;
    // The scene below must not also act on this key (the title would ask to quit).
    event->stopPropagation();
    finish(false, "back");
}

// --- The bridge's way out of the game -------------------------------------------------------

void CommanBridge::throughParentalGate(const char* way, std::function<void()> leave,
                                       std::function<void()> shut) {
    // Outside family mode there is no trace event, and `shut` is not used.
    if (!isFamilyMode()) {
        leave();
        return;
    }
    // Captures by reference, which holds because it is only called before this function returns.
    auto refuse = [&](const char* why) {
        Trace::instance().leave(way, false, why);
        if (shut) shut();
    };
    Scene* scene = Stage::instance().getRunningScene();
    if (!scene) return refuse("no-scene");
    // One gate at a time; the one that is up keeps its own way out.
    if (scene->getChildByName(ParentalGate::kName)) return refuse("busy");
    // `leave` is moved into the gate but `shut` is copied, because refuse still has to call it
    // when no gate could be made.
    ParentalGate* gate = ParentalGate::create(way, std::move(leave), shut);
    if (!gate) return refuse("no-gate");
    gate->setName(ParentalGate::kName);
    // Order 6000 puts the gate above the rating prompt, which is added to the scene at 5000.
    scene->addChild(gate, 6000);
}
