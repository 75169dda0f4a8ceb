#pragma once

#include <string>

// The host-to-game natives under the names the host calls them. Each may arrive on any thread and
// hands its work to the loop thread; the two that return text answer at once.
namespace natives {
void resetviewscale(float bannerHeight);
void resetviewscale1();
std::string initScaleVal();
std::string initStartApp();
void rewardAdSuccessCallback();
void rewardAdFailedCallback();
void volumeOff();
void volumeOn();
void saveShareCallback();
}  // namespace natives

// Makes the natives callable by name (the runner's `native` command).
void registerBridgeNatives();
