/*
 * Holds the shell's process-wide variables, puts them back to their launch values and publishes
 * them by name for inspection. The inspection entries are functions that read a variable when
 * called, so they follow later changes and resets without being registered again.
 */
#include "app/Globals.hpp"

#include <nlohmann/json.hpp>

#include "BuildSettings.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Inspection.hpp"

lumi::Size screenSize;
lumi::Size CurscreenSize;
bool isMusicOn = true;
bool isSoundOn = true;
int32_t curr_level_no = 1;
bool isReviewRunning = false;
bool isShareRunning = false;
bool isFullAdDisplay = false;

const char* const AppActivityClassName = lumi::build::kAppActivityClassName;

bool isFamilyMode() {
    // Without an application object the answer is false.
    const lumi::Application* app = lumi::Application::getInstance();
    // The switch the hosts set from "--family" (kFamilyModeSwitch of their launch options).
    return app && app->launchSwitch("family");
}

// Repeats the initialisers above: a changed start value has to be changed in both places, or a
// reset run would differ from the first one. Family mode is read from the launch switch on each
// call, so there is nothing of it to reset.
void resetShellGlobals() {
    screenSize = {};
    CurscreenSize = {};
    isMusicOn = true;
    isSoundOn = true;
    curr_level_no = 1;
    isReviewRunning = false;
    isShareRunning = false;
    isFullAdDisplay = false;
}

void registerShellGlobals() {
    auto& inspect = lumi::Inspection::instance();
    inspect.add("screenSize", [] { return nlohmann::json{screenSize.width, screenSize.height}; });
    inspect.add("CurscreenSize", [] {
        return nlohmann::json{CurscreenSize.width, CurscreenSize.height};
    });
    inspect.add("isMusicOn", [] { return isMusicOn; });
    inspect.add("isSoundOn", [] { return isSoundOn; });
    inspect.add("curr_level_no", [] { return curr_level_no; });
    inspect.add("isReviewRunning", [] { return isReviewRunning; });
    inspect.add("isShareRunning", [] { return isShareRunning; });
    inspect.add("isFullAdDisplay", [] { return isFullAdDisplay; });
    inspect.add("isFamilyMode", [] { return isFamilyMode(); });
}
