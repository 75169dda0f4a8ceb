/*
 * Keeps, behind one mutex, the answers a test sets and a record of what the game asks for. Calls
 * such as init, cache and show only write to that state, while isAvailable and getBannerHeight
 * only read it. Events start from fireEvent, which copies the listener pointer under the lock,
 * releases the lock and delivers on a separate thread.
 */
#include "platform/host/SimulatedAdPlugin.hpp"

#include <cmath>
#include <thread>

#include "platform/core/Log.hpp"

namespace lumi {

void SimulatedAdPlugin::setAvailable(const std::string& placement, bool available) {
    std::lock_guard lock(mutex_);
    available_[placement] = available;
}

void SimulatedAdPlugin::setBannerHeight(float pixels) {
    // NaN, infinities and negative heights leave the previous height in place.
    if (!std::isfinite(pixels) || pixels < 0) {
        log("ads", "banner height ignored: not a finite, non-negative number");
        return;
    }
    std::lock_guard lock(mutex_);
    bannerHeight_ = pixels;
}

bool SimulatedAdPlugin::fireEvent(const std::string& placement, std::string_view eventName) {
    auto event = adEventFromName(eventName);
    if (!event) {
        log("ads", "unknown ad event: " + std::string(eventName));
        return false;
    }
    fireEvent(placement, *event);
    return true;
}

void SimulatedAdPlugin::fireEvent(const std::string& placement, AdEvent event) {
    AdListener* listener;
    {
        std::lock_guard lock(mutex_);
        listener = listener_;
    }
    // The pointer was read under the lock but is used after it, so the listener must stay alive
    // until this method returns.
    if (!listener) return;
    // Not under the lock: the listener usually calls straight back into the plug-in.
    std::thread([listener, event, &placement] {
        // Capturing `placement` by reference works only because of the join below. The caller
        // waits there, so it must not hold a lock the listener needs.
        deliverAdEvent(*listener, event, placement);
    }).join();
}

void SimulatedAdPlugin::reset() {
    std::lock_guard lock(mutex_);
    initialized_ = false;
    available_.clear();
    bannerHeight_ = 0;
    cached_.clear();
    shown_.clear();
}

bool SimulatedAdPlugin::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

std::vector<std::string> SimulatedAdPlugin::cached() const {
    std::lock_guard lock(mutex_);
    return cached_;
}

std::vector<std::string> SimulatedAdPlugin::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

void SimulatedAdPlugin::init(const std::string&) {
    std::lock_guard lock(mutex_);
    initialized_ = true;
}

void SimulatedAdPlugin::setListener(AdListener* listener) {
    std::lock_guard lock(mutex_);
    listener_ = listener;
}

void SimulatedAdPlugin::cache(const std::string& placement) {
    std::lock_guard lock(mutex_);
    cached_.push_back(placement);
}

bool SimulatedAdPlugin::isAvailable(const std::string& placement) {
    std::lock_guard lock(mutex_);
    auto it = available_.find(placement);
    return it != available_.end() && it->second;
}

// Recorded whether or not the placement is available, and no event follows by itself.
void SimulatedAdPlugin::show(const std::string& placement) {
    std::lock_guard lock(mutex_);
    shown_.push_back(placement);
}

float SimulatedAdPlugin::getBannerHeight() {
    std::lock_guard lock(mutex_);
    return bannerHeight_;
}

}  // namespace lumi
