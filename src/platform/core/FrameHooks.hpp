#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace lumi {

// The loop's steps that the engine's services below the scene graph take part in (pictures
// uploaded after drawing, caches purged, frames demanded), so they register here and never
// reach for the Stage, which runs them at its steps. Loop thread only.
class FrameHooks {
  public:
    static FrameHooks& instance();

    using Clock = std::chrono::steady_clock;

    // Called as a frame starts, so work at its end can tell how much of the frame is used.
    void frameStarted() { frameStart_ = Clock::now(); }
    Clock::time_point frameStart() const { return frameStart_; }
    // Work run after drawing, every frame, in the order it was added.
    void addEndOfFrame(std::function<void()> hook);
    void runEndOfFrame();
    // Asked at the drawing step; true rasterises the frame. Asked in order until one says yes.
    void addDemand(std::function<bool()> demand);
    bool isDemanded() const;
    // Caches that drop what nothing uses.
    void addPurge(std::function<void()> hook);
    void purge();

  private:
    FrameHooks() = default;

    std::vector<std::function<void()>> endOfFrame_;
    std::vector<std::function<bool()>> demands_;
    std::vector<std::function<void()>> purges_;
    Clock::time_point frameStart_;
};

}  // namespace lumi
