/*
 * Stretches one picture over the screen and leaves by timers. At 1.5 s the title's pictures are
 * prepared, a second before gotoHome starts the ads and replaces the scene.
 */
#include "shell/SplashScreen.hpp"

#include "app/Globals.hpp"
#include "app/Layout.hpp"
#include "app/SceneFactory.hpp"
#include "bridge/CommanBridge.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "shell/Main_Screen.hpp"

using namespace lumi;

Scene* SplashScreen::createScene() {
    return sceneWith<SplashScreen>();
}

SplashScreen* SplashScreen::create() {
    return initialisedOrNull(new SplashScreen());
}

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    Sprite* picture = Sprite::create("Default1.png");
    Size size = picture->getContentSize();
    // Guards the two divisions: a picture without a size keeps its own scale. The height goes 3%
    // past the screen, so a picture half as high as the screen scales by 2.06.
    if (size.width > 0 && size.height > 0)
        picture->setScale(screenSize.width / size.width, screenSize.height / size.height * 1.03f);
    picture->setPosition(layout::point(384, 512));
    addChild(picture);
    scheduleOnce([](float) { Main_Screen::preparePictures(); }, 1.5f, "preparePictures");
    scheduleOnce([this](float dt) { gotoHome(dt); }, 2.5f, "gotoHome");
    return true;
}

void SplashScreen::gotoHome(float) {
    CommanBridge::getInstance()->initAdsora();
    CommanBridge::getInstance()->loadAdsora();
    Stage::instance().replaceScene(Main_Screen::createScene());
}
