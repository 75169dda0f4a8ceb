#pragma once

#include "platform/core/Application.hpp"

class AppDelegate : public lumi::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
