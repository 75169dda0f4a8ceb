/*
 * Launches the game and follows the host through background, foreground and size changes.
 * applicationDidFinishLaunching works in a fixed order: global state is reset, the stage is sized,
 * stored defaults are filled in, leftover design files are deleted, the sound switches are
 * restored, and only then are the scenes registered and the splash scene run. The key-value store
 * carries settings from one launch to the next, while the globals are rebuilt from it each time.
 */
#include "main/AppDelegate.hpp"

#include "app/Globals.hpp"
#include "app/Keys.hpp"
#include "app/Layout.hpp"
#include "app/SoundSwitches.hpp"
#include "app/VoiceLines.hpp"
#include "main/GameRegistration.hpp"
#include "main/GameState.hpp"
#include "nails/DesignSlots.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Stage.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "shell/SplashScreen.hpp"

using namespace lumi;

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    Stage& stage = Stage::instance();
    KeyValueStore& store = KeyValueStore::instance();

    // A game launched again in the same process (a phone's recreated activity) starts as a cold
    // start does.
    resetGameState();
    // This holds the real window size, unlike the fixed 768 by 1024 design size in screenSize. It
    // is assigned after resetGameState, which puts the globals back to their starting values.
    CurscreenSize = stage.getWindowSize();
    // The test stepping natives advance by this interval too, so 60 stepped frames make about one
    // second of game time.
    stage.setAnimationInterval(1.0 / 60);
    screenSize = Size{768, 1024};
    stage.setDesignResolution(screenSize);
    stage.setContentScaleFactor(1);

    store.setFloatForKey(keys::kAdScaleRatio, 1.0f);
    store.flush();

    // The flag reads the other way round from its name: it becomes true once the defaults are
    // written, so a launch that finds it true keeps the player's stored settings.
    if (!store.getBoolForKey(keys::kIsGameLaunchFirstTime)) {
        auto setBool = [&](const std::string& key, bool value) {
            store.setBoolForKey(key, value);
            store.flush();
        };
        auto setInt = [&](const std::string& key, int value) {
            store.setIntegerForKey(key, value);
            store.flush();
        };
        setBool(keys::kIsGameLaunchFirstTime, true);
        setBool(keys::kIsMusicOn, true);
        setBool(keys::kIsSoundOn, true);
        setInt(keys::kIsReviewCancle, 0);
        setInt(keys::kCurrentBalence, 0);
        setBool(keys::kPasswordReset, false);
        for (int i = 1; i <= 4; ++i) {
            setInt(layout::format(keys::kPsswordFormat, i), 0);
            setBool(layout::format(keys::kPsswordBoolFormat, i), false);
        }
    }

    // Only the value 2 is turned back to 0 at launch; other values are kept.
    if (store.getIntegerForKey(keys::kIsReviewCancle) == 2) {
        store.setIntegerForKey(keys::kIsReviewCancle, 0);
        store.flush();
    }

    // Design slots do not outlast a launch: up to ten files go, five for the hand and five for the
    // foot.
    FileUtils& files = FileUtils::instance();
    for (int n = 1; n <= 5; ++n) {
        for (NailSide side : {NailSide::Hand, NailSide::Foot}) {
            std::string path = files.writablePathFor(slotFileName(side, n));
            if (files.isFileExist(path)) files.removeFile(path);
        }
    }

    // Read after the defaults block, so a first launch finds both switches on.
    isMusicOn = store.getBoolForKey(keys::kIsMusicOn);
    setMusicStatus(isMusicOn);
    isSoundOn = store.getBoolForKey(keys::kIsSoundOn);
    setSoundStatus(isSoundOn);

    AudioEngine::instance().setVoiceLines(voiceLines());
    registerGame();
    stage.runWithScene(SplashScreen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Stage::instance().stopAnimation();
    AudioEngine::instance().pauseBackgroundMusic();
    AudioEngine::instance().pauseAllEffects();
}

void AppDelegate::applicationScreenSizeChanged(Size pixels) {
    // The banner's layout ratio is taken against the window's height at the time it is reported.
    CurscreenSize = pixels;
}

void AppDelegate::applicationWillEnterForeground() {
    Stage::instance().startAnimation();
    AudioEngine::instance().resumeBackgroundMusic();
    AudioEngine::instance().resumeAllEffects();
}

Application* lumi::createApplication() {
    log("main", "native start: creating the application object");
    return new AppDelegate();
}
