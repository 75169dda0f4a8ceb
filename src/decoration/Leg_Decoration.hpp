#pragma once

#include "decoration/DecorationScene.hpp"
#include "platform/core/Scene.hpp"

// The whole foot with the run's toenail designs, shoes, foot stickers and leg bracelets.
class Leg_Decoration : public DecorationScene {
  public:
    static lumi::Scene* createScene();
    static Leg_Decoration* create();
    std::string gameClassName() const override { return "Leg_Decoration"; }

    static const DecorationTable& table();

  private:
    Leg_Decoration() : DecorationScene(table()) {}
};
