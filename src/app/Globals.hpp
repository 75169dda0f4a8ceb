#pragma once

#include <cstdint>

#include "platform/core/Types.hpp"

// Shared state of the shell, as plain process-wide variables. Touched only on the loop thread.
extern lumi::Size screenSize;
extern lumi::Size CurscreenSize;
extern bool isMusicOn;
extern bool isSoundOn;
extern int32_t curr_level_no;
extern bool isReviewRunning;
extern bool isShareRunning;
extern bool isFullAdDisplay;
// Family mode, the host's launch switch "family": no interstitials and no rating prompt, and a
// grown-up's hold on the parental gate before every link out of the game.
bool isFamilyMode();

// Name of the key recording the outcome of a rewarded ad.
inline constexpr const char* REWARD_AD = "isRecievedVideoAd";
// JNI path of the host activity class (a build setting).
extern const char* const AppActivityClassName;

// Registers the shell's globals with the engine's inspection registry.
void registerShellGlobals();
// The values a launch starts with.
void resetShellGlobals();
