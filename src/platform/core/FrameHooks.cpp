#include "platform/core/FrameHooks.hpp"

namespace lumi {

FrameHooks& FrameHooks::instance() {
    static FrameHooks* hooks = new FrameHooks();
    return *hooks;
}

void FrameHooks::addEndOfFrame(std::function<void()> hook) {
    endOfFrame_.push_back(std::move(hook));
}

void FrameHooks::runEndOfFrame() {
    // By index, over the hooks there at the start: one added by a hook runs from the next frame.
    for (size_t i = 0, n = endOfFrame_.size(); i < n; ++i)
        endOfFrame_[i]();
}

void FrameHooks::addDemand(std::function<bool()> demand) {
    demands_.push_back(std::move(demand));
}

bool FrameHooks::isDemanded() const {
    for (size_t i = 0; i < demands_.size(); ++i)
        if (demands_[i]()) return true;
    return false;
}

void FrameHooks::addPurge(std::function<void()> hook) {
    purges_.push_back(std::move(hook));
}

void FrameHooks::purge() {
    for (auto& hook : purges_)
        hook();
}

}  // namespace lumi
