#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/AdPlugin.hpp"

namespace lumi {

// An ad plug-in with no network: availability and banner height are set by the test or script,
// and listener callbacks fire on request, from a thread of their own as a real plug-in's would.
// It keeps no copy of the SDK key.
class SimulatedAdPlugin : public AdPlugin {
  public:
    void setAvailable(const std::string& placement, bool available);
    void setBannerHeight(float pixels);
    // Delivers the event to the listener on a new thread and returns once it has run. False for
    // an unknown event name; true, with nothing delivered, when no listener is registered.
    bool fireEvent(const std::string& placement, std::string_view eventName);
    void fireEvent(const std::string& placement, AdEvent event);

    // Back to the defaults (nothing available, no banner, not initialised, nothing recorded); the
    // listener stays.
    void reset();

    bool isInitialized() const;
    std::vector<std::string> cached() const;
    std::vector<std::string> shown() const;

    void init(const std::string& sdkKey) override;
    void setListener(AdListener* listener) override;
    void cache(const std::string& placement) override;
    bool isAvailable(const std::string& placement) override;
    void show(const std::string& placement) override;
    float getBannerHeight() override;

  private:
    mutable std::mutex mutex_;
    AdListener* listener_ = nullptr;
    bool initialized_ = false;
    std::map<std::string, bool> available_;
    float bannerHeight_ = 0;
    std::vector<std::string> cached_;
    std::vector<std::string> shown_;
};

}  // namespace lumi
