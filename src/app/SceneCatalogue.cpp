/*
 * Looks a scene up by class name and passes a null result on, so callers must check it.
 */
#include "app/SceneCatalogue.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Registry.hpp"

lumi::Scene* createGameScene(const char* className) {
    lumi::Scene* scene = lumi::SceneRegistry::instance().create(className);
    if (!scene) lumi::log("scene", std::string("scene not built yet: ") + className);
    return scene;
}
