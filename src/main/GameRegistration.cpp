/*
 * Connects the game's separate parts to the platform at launch. registerGame runs the globals of
 * each area first, then the scenes, then the bridge natives. Scenes go into the shared
 * SceneRegistry as a name paired with a function that builds the scene.
 */
#include "main/GameRegistration.hpp"

#include "app/Globals.hpp"
#include "bridge/Natives.hpp"
#include "decoration/DecorationGlobals.hpp"
#include "decoration/Hand_Decoration.hpp"
#include "decoration/Leg_Decoration.hpp"
#include "hair/Level_1.hpp"
#include "hair/Level_2.hpp"
#include "hair/Level_3.hpp"
#include "makeup/Dress_up.hpp"
#include "makeup/MakeupGlobals.hpp"
#include "makeup/Makup_up.hpp"
#include "nails/NailGlobals.hpp"
#include "nails/NailPaint.hpp"
#include "nails/Nail_Color.hpp"
#include "platform/core/Registry.hpp"
#include "shell/Hair_Level.hpp"
#include "shell/Level_Screen.hpp"
#include "shell/Main_Screen.hpp"
#include "shell/SplashScreen.hpp"
#include "spa/Hair_Spa.hpp"

namespace {

// `Layer` needs a static createScene(). The lambda puts off that call, so registering a scene does
// not build it.
template <typename Layer>
void addScene(const char* className) {
    lumi::SceneRegistry::instance().add(className, [] { return Layer::createScene(); });
}

// Each string repeats its class name exactly, odd spellings such as "Makup_up" included. The
// compiler does not compare the two, so a renamed class needs its string checked by hand.
void registerScenes() {
    addScene<SplashScreen>("SplashScreen");
    addScene<Main_Screen>("Main_Screen");
    addScene<Level_Screen>("Level_Screen");
    addScene<Makup_up>("Makup_up");
    addScene<Dress_up>("Dress_up");
    addScene<Hair_Level>("Hair_Level");
    addScene<Hair_Spa>("Hair_Spa");
    addScene<Level_1>("Level_1");
    addScene<Level_2>("Level_2");
    addScene<Level_3>("Level_3");
    addScene<Hand_Decoration>("Hand_Decoration");
    addScene<Leg_Decoration>("Leg_Decoration");
    addScene<Nail_Color>("Nail_Color");
    addScene<LegNail_Color>("LegNail_Color");
}

void registerGlobals() {
    registerShellGlobals();
    registerNailGlobals();
    registerNailPaintGlobals();
    registerDecorationGlobals();
    registerMakeupGlobals();
}

}  // namespace

void registerGame() {
    registerGlobals();
    registerScenes();
    registerBridgeNatives();
}
