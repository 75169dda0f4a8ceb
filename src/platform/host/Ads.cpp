/*
 * Forwards ad calls to the installed plug-in, tracing init, cache and show before passing them on.
 * The plug-in and listener pointers are read and changed under mutex_, but plug-ins are called
 * after it is released, through a shared_ptr copy that keeps them alive during a swap.
 */
#include "platform/host/Ads.hpp"

#include <utility>

#include "platform/trace/Trace.hpp"

namespace lumi {

Ads& Ads::instance() {
    static Ads* ads = new Ads();
    return *ads;
}

Ads::Ads() : simulated_(std::make_shared<SimulatedAdPlugin>()), plugin_(simulated_) {}

void Ads::setPlugin(std::shared_ptr<AdPlugin> plugin) {
    if (!plugin) plugin = simulated_;
    std::shared_ptr<AdPlugin> old;
    AdListener* listener;
    {
        std::lock_guard lock(mutex_);
        old = std::exchange(plugin_, plugin);
        listener = listener_;
    }
    // Reinstalling the current plug-in skips this step, so its listener is not briefly cleared.
    // Both calls stay outside the lock, so a plug-in may call back into Ads without a deadlock.
    if (old != plugin) old->setListener(nullptr);
    plugin->setListener(listener);
}

SimulatedAdPlugin& Ads::simulated() {
    return *simulated_;
}

std::shared_ptr<AdPlugin> Ads::plugin() const {
    std::lock_guard lock(mutex_);
    return plugin_;
}

void Ads::init(const std::string& sdkKey) {
    Trace::instance().ad("init", "");
    plugin()->init(sdkKey);
}

void Ads::setListener(AdListener* listener) {
    std::shared_ptr<AdPlugin> current;
    {
        std::lock_guard lock(mutex_);
        listener_ = listener;
        current = plugin_;
    }
    current->setListener(listener);
}

void Ads::cache(const std::string& placement) {
    Trace::instance().ad("cache", placement);
    plugin()->cache(placement);
}

bool Ads::isAvailable(const std::string& placement) {
    return plugin()->isAvailable(placement);
}

void Ads::show(const std::string& placement) {
    Trace::instance().ad("show", placement);
    plugin()->show(placement);
}

float Ads::getBannerHeight() {
    return plugin()->getBannerHeight();
}

}  // namespace lumi
