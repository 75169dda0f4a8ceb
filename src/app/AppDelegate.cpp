/*
 * Configures the stage at launch, starts it on a newly created scene, and stops its animation
 * while the app is in the background.
 */
#include "app/AppDelegate.hpp"

#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"

void AppDelegate::initGLContextAttrs() { setGLContextAttrs({8, 8, 8, 8, 24, 8}); }

bool AppDelegate::applicationDidFinishLaunching() {
    lumi::Stage& stage = lumi::Stage::instance();
    // The 1.0 keeps this a floating-point division; 1 / 60 would give 0.
    stage.setAnimationInterval(1.0 / 60);
    stage.setDesignResolution({768, 1024});
    stage.runWithScene(lumi::Scene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { lumi::Stage::instance().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { lumi::Stage::instance().startAnimation(); }

lumi::Application* lumi::createApplication() { return new AppDelegate(); }
