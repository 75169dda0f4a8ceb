/*
 * Gathers everything the game looks up by name at launch. The shell's own globals and scenes are
 * registered first, then those of the collected activities, and the bridge natives last.
 */
#include "main/GameRegistration.hpp"

#include "app/Activities.hpp"
#include "app/Globals.hpp"
#include "bridge/Natives.hpp"
#include "main/EveryActivity.hpp"
#include "shell/Hair_Level.hpp"
#include "shell/Level_Screen.hpp"
#include "shell/Main_Screen.hpp"
#include "shell/SplashScreen.hpp"

namespace {

void registerShellScenes() {
    addScene<SplashScreen>("SplashScreen");
    addScene<Main_Screen>("Main_Screen");
    addScene<Level_Screen>("Level_Screen");
    addScene<Hair_Level>("Hair_Level");
}

}  // namespace

void registerGame() {
    registerShellGlobals();
    registerShellScenes();
    collectActivities(everyActivity());
    registerBridgeNatives();
}
