#pragma once

#include "platform/core/Application.hpp"

// The game's application object: launch, background and foreground. Only the hosts reach it,
// through lumi::createApplication().
class AppDelegate : public lumi::Application {
  public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationScreenSizeChanged(lumi::Size pixels) override;
};
