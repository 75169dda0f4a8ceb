#pragma once

#include "decoration/DecorationScene.hpp"
#include "platform/core/Scene.hpp"

// The whole hand with the run's nail designs, eight nail shapes, hand stickers, bracelets and
// rings.
class Hand_Decoration : public DecorationScene {
  public:
    static lumi::Scene* createScene();
    static Hand_Decoration* create();
    std::string gameClassName() const override { return "Hand_Decoration"; }

    static const DecorationTable& table();

  private:
    Hand_Decoration() : DecorationScene(table()) {}
};
