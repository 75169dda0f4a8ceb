#pragma once

#include "hair/HairSalonScene.hpp"
#include "platform/core/Scene.hpp"

// Hair style 3: finger strokes around a rubber band, then a second band before the spray.
class Level_3 : public HairSalonScene {
  public:
    static lumi::Scene* createScene();
    static Level_3* create();
    std::string gameClassName() const override { return "Level_3"; }

    static const HairStyleTable& table();

  private:
    Level_3() : HairSalonScene(table()) {}
};
