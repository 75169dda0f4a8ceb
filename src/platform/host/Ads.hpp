#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/host/AdPlugin.hpp"
#include "platform/host/SimulatedAdPlugin.hpp"

namespace lumi {

// The current ad plug-in, traced. The SDK key is a secret: it is passed on and never logged or
// traced.
class Ads {
  public:
    static Ads& instance();

    // Null installs the built-in simulation again. The registered listener moves to the new
    // plug-in; the old one forgets it.
    void setPlugin(std::shared_ptr<AdPlugin> plugin);
    std::shared_ptr<AdPlugin> plugin() const;
    // The built-in simulation (the default plug-in); it exists, and keeps its settings, whether
    // or not it is the installed plug-in.
    SimulatedAdPlugin& simulated();

    void init(const std::string& sdkKey);
    void setListener(AdListener* listener);
    void cache(const std::string& placement);
    bool isAvailable(const std::string& placement);
    void show(const std::string& placement);
    float getBannerHeight();

  private:
    Ads();

    const std::shared_ptr<SimulatedAdPlugin> simulated_;
    mutable std::mutex mutex_;
    std::shared_ptr<AdPlugin> plugin_;
    AdListener* listener_ = nullptr;
};

}  // namespace lumi
