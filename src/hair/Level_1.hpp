#pragma once

#include "hair/HairSalonScene.hpp"
#include "platform/core/Scene.hpp"

// Hair style 1: one band, then six finger strokes.
class Level_1 : public HairSalonScene {
  public:
    static lumi::Scene* createScene();
    static Level_1* create();
    std::string gameClassName() const override { return "Level_1"; }

    static const HairStyleTable& table();

  private:
    Level_1() : HairSalonScene(table()) {}
};
