/*
 * Builds a scene as large as the stage's window.
 */
#include "platform/core/Scene.hpp"

#include "platform/core/Stage.hpp"

namespace lumi {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        // Drops the sole reference, so a scene that failed to initialise is deleted here.
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Stage::instance().getWinSize());
    return true;
}

}  // namespace lumi
