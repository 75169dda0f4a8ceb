/*
 * Turns calls from the host activity into work on the loop thread. The void natives queue a task
 * that fetches the bridge and calls one of its operations, so they return before that work is
 * done, while the two text natives return build constants directly. registerBridgeNatives puts the
 * void ones in a registry under their host names, with arguments arriving as optional text.
 */
#include "bridge/Natives.hpp"

#include <cmath>
#include <system_error>

#include "BuildSettings.hpp"
#include "bridge/CommanBridge.hpp"
#include "platform/core/FromChars.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Registry.hpp"
#include "platform/core/Stage.hpp"

using namespace lumi;

namespace {
// getInstance runs inside the queued task, not in the caller, so a bridge that does not exist yet
// is made on the loop thread.
void onLoop(void (CommanBridge::*operation)()) {
    Stage::instance().runOnLoop([operation] { (CommanBridge::getInstance()->*operation)(); });
}
}  // namespace

namespace natives {

// The host's banner height is outside input: a value that would squeeze the layout below half of
// the window (or turn it upside down) is ignored rather than applied.
void resetviewscale(float bannerHeight) {
    Stage::instance().runOnLoop([bannerHeight] {
        // The window height is read when the task runs, so the ratio fits the window as it is
        // then.
        std::optional<float> ratio =
            bannerRatio(bannerHeight, Stage::instance().getWindowSize().height);
        if (!ratio) {
            log("bridge", "host banner height ignored: leaves less than half of the window");
            return;
        }
        CommanBridge::getInstance()->setViewScaleRatio(*ratio, BannerSource::Host);
    });
}

void resetviewscale1() {
    // A ratio of 1 gives the host's share of the layout back its full height.
    Stage::instance().runOnLoop(
        [] { CommanBridge::getInstance()->setViewScaleRatio(1.0f, BannerSource::Host); });
}

std::string initScaleVal() {
    return lumi::build::kSdkKey;
}
std::string initStartApp() {
    return lumi::build::kAdNetworkId;
}
void rewardAdSuccessCallback() {
    onLoop(&CommanBridge::rewardAdSuccess);
}
void rewardAdFailedCallback() {
    onLoop(&CommanBridge::rewardAdFailed);
}
void volumeOff() {
    onLoop(&CommanBridge::volumeOff);
}
void volumeOn() {
    onLoop(&CommanBridge::volumeOn);
}
void saveShareCallback() {
    onLoop(&CommanBridge::shareDone);
}

}  // namespace natives

void registerBridgeNatives() {
    NativeRegistry& registry = NativeRegistry::instance();
    registry.add("resetviewscale", [](const std::optional<std::string>& arg) {
        float height = 0;
        if (arg) {
            const char* end = arg->data() + arg->size();
            auto [ptr, ec] = fromChars(arg->data(), end, height);
            // The whole text must be a number: "50" passes, while "50px" stops before the end and
            // becomes NaN, which bannerRatio refuses. A missing argument stays at height 0.
            if (ec != std::errc() || ptr != end) height = std::nanf("");
        }
        natives::resetviewscale(height);
    });
    auto plain = [&registry](const char* name, void (*native)()) {
        // The stored wrapper copies the function pointer, so it outlives this function; its
        // argument is ignored.
        registry.add(name, [native](const std::optional<std::string>&) { native(); });
    };
    plain("resetviewscale1", natives::resetviewscale1);
    plain("rewardAdSuccessCallback", natives::rewardAdSuccessCallback);
    plain("rewardAdFailedCallback", natives::rewardAdFailedCallback);
    plain("volumeOff", natives::volumeOff);
    plain("volumeOn", natives::volumeOn);
    plain("saveShareCallback", natives::saveShareCallback);
}
