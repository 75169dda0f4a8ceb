#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumi {

// Callbacks of the ad plug-in, each with its placement. They arrive on the plug-in's own thread,
// never the loop thread: hand any game work over with Stage::runOnLoop.
class AdListener {
  public:
    virtual ~AdListener() = default;

    virtual void onAdReceived(const std::string& placement) = 0;
    virtual void onAdFailed(const std::string& placement) = 0;
    virtual void onAdWillPresent(const std::string& placement) = 0;
    virtual void onAdDismissed(const std::string& placement) = 0;
    virtual void onAdWillDismiss(const std::string& placement) = 0;
    virtual void onAdWillLeaveApplication(const std::string& placement) = 0;
};

enum class AdEvent { Received, Failed, WillPresent, Dismissed, WillDismiss, WillLeave };

// The runner's names: received, failed, will-present, dismissed, will-dismiss, will-leave.
std::optional<AdEvent> adEventFromName(std::string_view name);
std::string_view adEventName(AdEvent event);
void deliverAdEvent(AdListener& listener, AdEvent event, const std::string& placement);

// An ad network inside the app. Called from any thread.
class AdPlugin {
  public:
    virtual ~AdPlugin() = default;

    virtual void init(const std::string& sdkKey) = 0;
    // The listener stays registered until replaced; it must outlive its registration.
    virtual void setListener(AdListener* listener) = 0;
    virtual void cache(const std::string& placement) = 0;
    virtual bool isAvailable(const std::string& placement) = 0;
    virtual void show(const std::string& placement) = 0;
    // Height in pixels of the banner on screen, 0 without one.
    virtual float getBannerHeight() = 0;
};

}  // namespace lumi
