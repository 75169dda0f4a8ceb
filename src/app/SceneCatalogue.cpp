#include "app/SceneCatalogue.hpp"

#include "decoration/Hand_Decoration.hpp"
#include "decoration/Leg_Decoration.hpp"
#include "nails/Nail_Color.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Registry.hpp"
#include "shell/Hair_Level.hpp"
#include "shell/Level_Screen.hpp"
#include "shell/Main_Screen.hpp"
#include "shell/SplashScreen.hpp"

void registerGameScenes() {
    auto& registry = lumi::SceneRegistry::instance();
    registry.add("SplashScreen", [] { return SplashScreen::createScene(); });
    registry.add("Main_Screen", [] { return Main_Screen::createScene(); });
    registry.add("Level_Screen", [] { return Level_Screen::createScene(); });
    registry.add("Hair_Level", [] { return Hair_Level::createScene(); });
    registry.add("Hand_Decoration", [] { return Hand_Decoration::createScene(); });
    registry.add("Leg_Decoration", [] { return Leg_Decoration::createScene(); });
    registerNailPaintScenes();
}

lumi::Scene* createGameScene(const char* className) {
    lumi::Scene* scene = lumi::SceneRegistry::instance().create(className);
    if (!scene) lumi::log("scene", std::string("scene not built yet: ") + className);
    return scene;
}
