#pragma once

#include "hair/HairSalonScene.hpp"
#include "platform/core/Scene.hpp"

// Hair style 2: rubber bands and a black pin set twice between finger strokes.
class Level_2 : public HairSalonScene {
  public:
    static lumi::Scene* createScene();
    static Level_2* create();
    std::string gameClassName() const override { return "Level_2"; }

    static const HairStyleTable& table();

  private:
    Level_2() : HairSalonScene(table()) {}
};
