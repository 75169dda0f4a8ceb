#include "shell/SettingPanel.hpp"

#include "app/Globals.hpp"
#include "app/Layout.hpp"
#include "app/SceneFactory.hpp"
#include "app/SoundSwitches.hpp"
#include "bridge/CommanBridge.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/ScreenCapture.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/ui/Menu.hpp"
#include "platform/ui/MenuItem.hpp"
#include "shell/Level_Screen.hpp"

using namespace lumi;

namespace {

enum ButtonTag { kToggle = 101, kChooser = 102, kSound = 103, kCamera = 104 };
constexpr const char* kSoundOnImage = "setting_3.png";
constexpr const char* kSoundOffImage = "Setting_3_off.png";
// Family mode keeps the camera's pictures in the game's own album, a folder of the writable
// directory.
constexpr const char* kAlbumPicture = "album/Photo_%d.png";
constexpr float kSparkleSeconds = 2.5f;

void tapSound() {
    AudioEngine::instance().playEffect("tap button.mp3");
}

}  // namespace

SettingPanel* SettingPanel::create() {
    return initialisedOrNull(new SettingPanel());
}

SettingPanel* SettingPanel::addTo(Node* activity, int z) {
    SettingPanel* panel = create();
    if (panel) {
        activity->addChild(panel, z);
        panel->setPosition(layout::point(-300, 450));
    }
    return panel;
}

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    addBackKeyListener(this);

    open_ = 0;
    for (int n = 1; n <= 4; ++n) {
        std::string image = layout::format("setting_%d.png", n);
        MenuItemImage* button =
            MenuItemImage::create(image, image, [this](Node* sender) { settingAction(sender); });
        button->setTag(100 + n);
        button->setScale(layout::scale());
        // All four buttons share this point, so the hidden ones start their slide from beneath the
        // toggle.
        button->setPosition(layout::point(384, 512));
        if (n > 1) {
            button->setVisible(false);
            button->setEnabled(false);
        }
        buttons_[n - 1] = button;
    }
    // The toggle button goes in last so that it is drawn above the three it hides.
    menu_ = Menu::createWithItems({buttons_[3], buttons_[2], buttons_[1], buttons_[0]});
    menu_->setPosition(0, 0);
    addChild(menu_);
    menu_->setGlobalZOrder(100);

    // The loop gave this button the sound-on picture, so it is set again here from the current
    // switch.
    buttons_[2]->setNormalImage(isMusicOn ? kSoundOnImage : kSoundOffImage);
    disablePanel();
    return true;
}

void SettingPanel::disablePanel() {
    // Starts at index 1 so that the toggle itself keeps answering while the others are disabled.
    for (int i = 1; i < 4; ++i)
        buttons_[i]->setEnabled(false);
}

void SettingPanel::enablePanel(float) {
    for (int i = 1; i < 4; ++i)
        buttons_[i]->setEnabled(true);
}

void SettingPanel::scheduleEnablePanel(float delay) {
    // Dropping the pending timer makes the wait count from the latest call. If penal_open() comes
    // 0.2 s after the toggle opened the panel, the buttons are enabled 0.7 s after that first tap,
    // not 0.5 s.
    unschedule("enablePanel");
    scheduleOnce([this](float dt) { enablePanel(dt); }, delay, "enablePanel");
}

void SettingPanel::showPanel() {
    // Includes the toggle and leaves open_ as it is, so this is separate from opening the panel.
    for (MenuItemImage* b : buttons_)
        b->setVisible(true);
}

void SettingPanel::hidePanel() {
    for (MenuItemImage* b : buttons_)
        b->setVisible(false);
}

void SettingPanel::jellyEffect(Node* node) {
    node->runAction(layout::jelly(0.1f));
}

void SettingPanel::level_btn_effect(float) {
    buttons_[1]->runAction(layout::pulse(layout::scale(), 0.9f));
}

void SettingPanel::navigationLevel(float) {
    Stage::instance().replaceSceneWithFade(Level_Screen::createScene(), 0.5f);
}

// The chooser, sound and camera buttons come to rest one button width apart to the toggle's right.
void SettingPanel::slideOut() {
    // Targets are worked out from the toggle, not from where the buttons are now, so repeating the
    // call ends in the same places. With the toggle at x 200, a width of 100 and a horizontal
    // factor of 0.5, they stop at 250, 300 and 350 after 0.1, 0.2 and 0.3 s.
    Vec2 toggle = buttons_[0]->getPosition();
    for (int k = 1; k <= 3; ++k) {
        MenuItemImage* button = buttons_[k];
        float width = button->getNormalImage() ? button->getNormalImage()->getContentSize().width
                                               : button->getContentSize().width;
        // Ends a closing move that is still running; otherwise its final Hide would make the
        // button vanish after it had slid out.
        button->stopAllActions();
        button->runAction(Sequence::create(
            Show::create(),
            MoveTo::create(k * 0.1f, {toggle.x + k * width * layout::rx(), toggle.y})));
    }
}

void SettingPanel::toggle() {
    tapSound();
    jellyEffect(buttons_[0]);
    if (open_ == 0) {
        tapSound();
        open_ = 1;
        disablePanel();
        // The longest slide takes 0.3 s, so the buttons have come to rest before they accept taps.
        scheduleEnablePanel(0.5f);
        slideOut();
        return;
    }
    open_ = 0;
    disablePanel();
    Vec2 toggle = buttons_[0]->getPosition();
    for (int k = 1; k <= 3; ++k) {
        MenuItemImage* button = buttons_[k];
        button->stopAllActions();
        // Hide comes after the move, so each button disappears only once it is back under the
        // toggle.
        button->runAction(Sequence::create(MoveTo::create(k * 0.1f, toggle), Hide::create()));
    }
}

void SettingPanel::penal_open() {
    tapSound();
    // Opens whatever open_ was before, unlike toggle(). The later pulse on the chooser button
    // starts at 1 s, well after the slides have ended.
    open_ = 1;
    disablePanel();
    scheduleEnablePanel(0.5f);
    slideOut();
    scheduleOnce([this](float dt) { level_btn_effect(dt); }, 1.0f, "level_btn_effect");
}

void SettingPanel::settingAction(Node* sender) {
    switch (sender->getTag()) {
        case kToggle:
            toggle();
            break;
        case kChooser:
            tapSound();
            disablePanel();
            scheduleEnablePanel(0.3f);
            jellyEffect(sender);
            scheduleOnce([this](float dt) { navigationLevel(dt); }, 0.5f, "navigationLevel");
            break;
        case kSound:
            jellyEffect(sender);
            if (isMusicOn) {
                tapSound();
                buttons_[2]->setNormalImage(kSoundOffImage);
                setSoundSwitches(false);
            } else {
                buttons_[2]->setNormalImage(kSoundOnImage);
                setSoundSwitches(true);
            }
            disablePanel();
            scheduleEnablePanel(0.3f);
            break;
        case kCamera: {
            if (isShareRunning) return;
            tapSound();
            jellyEffect(sender);
            disablePanel();
            scheduleEnablePanel(0.3f);
            // In family mode the picture goes into the album first; the host's loading bar
            // would only stand over the gate.
            bool family = isFamilyMode();
            if (!family) CommanBridge::getInstance()->showLoadingBar();
            setVisible(false);
            if (Scene* scene = Stage::instance().getRunningScene()) scene->setScaleY(1.0f);
            RefPtr<SettingPanel> self(this);
            ScreenCapture::instance().capture(
                family ? nextAlbumPicture() : "Saved_Image.png",
                [self](bool ok, const std::string& path) { self->afterCaptured(ok, path); });
            isShareRunning = true;
            break;
        }
        default:
            break;
    }
}

void SettingPanel::afterCaptured(bool succeeded, const std::string& path) {
    CommanBridge* bridge = CommanBridge::getInstance();
    const float ratio = bridge->viewScaleRatio();
    Scene* scene = Stage::instance().getRunningScene();
    if (!succeeded) {
        // Nothing will be shared, so no share can ever end: give the camera back now.
        log("panel", "screen shot failed: " + path);
        if (!isFamilyMode()) bridge->hideLoadingBar();
        if (scene && ratio < 1) scene->setScaleY(ratio);
        setVisible(true);
        isShareRunning = false;
        return;
    }
    logf("panel", " screen shot%s", path.c_str());
    if (!isFamilyMode()) {
        bridge->openShareSheet(path.c_str());
    } else {
        keptInAlbum(scene);
        // Sending the picture on is another app's business: a grown-up's. A gate that lets
        // nothing pass gives the camera back at once, as no share will end.
        bridge->throughParentalGate(
            ways::kShare,
            [path] {
                CommanBridge::getInstance()->showLoadingBar();
                CommanBridge::getInstance()->openShareSheet(path.c_str());
            },
            [] { isShareRunning = false; });
    }
    if (scene && ratio < 1) scene->setScaleY(ratio);
    setVisible(true);
}

// The album's next free name, so no picture the child kept is written over.
std::string SettingPanel::nextAlbumPicture() {
    FileUtils& files = FileUtils::instance();
    for (int n = 1;; ++n) {
        std::string name = layout::format(kAlbumPicture, n);
        if (!files.isFileExist(files.writablePathFor(name))) return name;
    }
}

// The camera's reward: a sparkle over the scene and its sound, whatever becomes of the share.
void SettingPanel::keptInAlbum(Scene* scene) {
    AudioEngine::instance().playEffect("particle_sparkle.mp3");
    if (!scene) return;
    ParticleSystem* sparkle = ParticleSystem::create("New_Event_Complete.plist");
    sparkle->setPosition(layout::point(384, 512));
    sparkle->runAction(Sequence::create(DelayTime::create(kSparkleSeconds), RemoveSelf::create()));
    scene->addChild(sparkle, 5500);
}

// A play scene that is being left takes its pending way to the chooser along.
void SettingPanel::onExitTransitionDidStart() {
    unschedule("navigationLevel");
    Layer::onExitTransitionDidStart();
}

void SettingPanel::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::Back || isReviewRunning) return;
    // The chooser button has already started the way back; a second chooser would follow it.
    if (isScheduled("navigationLevel")) return;
    Stage::instance().replaceSceneWithFade(Level_Screen::createScene(), 0.5f);
}
