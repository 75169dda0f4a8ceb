#include "platform/scheduler/Scheduler.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Node.hpp"
#include "platform/core/RefCounted.hpp"

namespace lumi {

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) {
    for (Timer& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    for (const Timer& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

bool Scheduler::scheduleOnce(Node* target, const std::string& key, float delay, Callback callback) {
    if (find(target, key)) return false;
    Timer t;
    t.target = target;
    t.key = key;
    t.callback = std::move(callback);
    t.delay = delay;
    t.interval = delay;
    t.remaining = 0;
    t.skipTick = holdNewTimers_;
    timers_.push_back(std::move(t));
    return true;
}

void Scheduler::schedule(Node* target, const std::string& key, float interval, uint32_t repeat,
                         float delay, Callback callback) {
    if (Timer* existing = find(target, key)) {
        existing->interval = interval;
        return;
    }
    Timer t;
    t.target = target;
    t.key = key;
    t.callback = std::move(callback);
    t.interval = interval;
    t.delay = delay > 0 ? delay : interval;
    t.forever = repeat == kRepeatForever;
    t.remaining = repeat;
    t.skipTick = holdNewTimers_;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) t->dead = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (Timer& t : timers_)
        if (t.target == target) t.dead = true;
    for (Updater& u : updaters_)
        if (u.target == target) u.dead = true;
}

void Scheduler::scheduleUpdate(Node* target) {
    for (Updater& u : updaters_)
        if (!u.dead && u.target == target) return;
    updaters_.push_back({target, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (Updater& u : updaters_)
        if (u.target == target) u.dead = true;
}

void Scheduler::update(float dt) {
    // New entries go to the end of the lists; iterating by the sizes taken now means they start
    // with the next frame. Dead entries are swept at the end, so removal during a callback is safe.
    holdNewTimers_ = false;
    size_t timerCount = timers_.size();
    size_t updaterCount = updaters_.size();
    auto u = updaters_.begin();
    for (size_t i = 0; i < updaterCount; ++i, ++u) {
        if (u->dead || !u->target->isRunning()) continue;
        RefPtr<Node> keep(u->target);
        u->target->update(dt);
    }

    auto t = timers_.begin();
    for (size_t i = 0; i < timerCount; ++i, ++t) {
        if (t->dead) continue;
        if (std::exchange(t->skipTick, false)) continue;
        if (t->target && !t->target->isRunning()) continue;
        t->elapsed += dt;
        double due = t->delayDone ? t->interval : t->delay;
        if (t->elapsed + kTolerance < due) continue;
        float fired = static_cast<float>(t->elapsed);
        // Carry the overshoot so that a repeat keeps its period instead of drifting by up to a
        // frame each run; at most one run per frame, so it never has to catch up.
        t->elapsed = std::min(t->elapsed - due, t->interval);
        t->delayDone = true;
        bool last = !t->forever && t->remaining == 0;
        if (!t->forever && t->remaining > 0) --t->remaining;
        if (last) t->dead = true;
        RefPtr<Node> keep(t->target);
        // Copy: the callback may unschedule (and so destroy) its own timer's function.
        Callback callback = t->callback;
        callback(fired);
    }

    timers_.remove_if([](const Timer& timer) { return timer.dead; });
    updaters_.remove_if([](const Updater& updater) { return updater.dead; });
}

void Scheduler::clear() {
    holdNewTimers_ = false;
    timers_.clear();
    updaters_.clear();
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const Timer& t : timers_)
        if (!t.dead) ++n;
    return n;
}

}  // namespace lumi
