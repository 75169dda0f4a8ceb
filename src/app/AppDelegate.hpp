#pragma once

#include "platform/core/Application.hpp"

// The game's application object: launch, background and foreground, and the two switches that
// turn music and sound effects on and off.
class AppDelegate : public lumi::Application {
  public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    static void setMusicStatus(float on);
    static void setSoundStatus(float on);
};
