#pragma once

#include "platform/core/Layer.hpp"
#include "platform/core/Scene.hpp"

// The first scene: one full-screen picture for 2.5 s, then the ads start and the title follows.
class SplashScreen : public lumi::Layer {
  public:
    static lumi::Scene* createScene();
    static SplashScreen* create();
    std::string gameClassName() const override { return "SplashScreen"; }

    bool init() override;
    void gotoHome(float dt);

  private:
    SplashScreen() = default;
};
