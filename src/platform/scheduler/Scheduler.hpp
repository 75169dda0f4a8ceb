#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

namespace lumi {

class Node;

// Timers and per-frame updates, ticked once a frame by the stage. A timer belongs to a node and
// advances only while that node is running; a null target is a global timer that always runs.
// Callbacks fire in a deterministic order: the order in which they were scheduled.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr double kTolerance = 1e-6;

    // Returns false when the key is still pending for that target (nothing is added).
    bool scheduleOnce(Node* target, const std::string& key, float delay, Callback callback);
    // `repeat` more runs after the first; kRepeatForever never ends. The first run comes after
    // `delay`, or after one interval when `delay` is 0. Rescheduling a pending key only updates
    // its interval.
    void schedule(Node* target, const std::string& key, float interval, uint32_t repeat,
                  float delay, Callback callback);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAllForTarget(Node* target);

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);

    // Called by the stage when a frame starts. Timers added from then until this frame's update
    // (queued work, input) begin counting with the next frame, as if added after the update.
    void beginFrame() { holdNewTimers_ = true; }
    void update(float dt);
    // Drops every timer and update (used between runs).
    void clear();
    size_t timerCount() const;

  private:
    struct Timer {
        Node* target = nullptr;
        std::string key;
        Callback callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        bool delayDone = false;
        bool skipTick = false;
        uint64_t remaining = 0;  // runs left after the next one; unused when forever
        bool forever = false;
        bool dead = false;
    };
    struct Updater {
        Node* target = nullptr;
        bool dead = false;
    };

    Timer* find(const Node* target, const std::string& key);
    const Timer* find(const Node* target, const std::string& key) const;

    std::list<Timer> timers_;
    std::list<Updater> updaters_;
    bool holdNewTimers_ = false;
};

}  // namespace lumi
