/*
 * Combines actions into sequences, spawns and repeats by driving the children along one timeline.
 * Each create keeps references to its children and works out the total length, and seek then
 * passes each child its own local time, starting and stopping children as that time crosses their
 * ends. A child may call out to code that stops or restarts the composite itself, so the loops
 * compare runs() after such calls and leave at once if it changed. Endless repetition uses the
 * counted repeat's loop with the largest count and an infinite length.
 */
#include "platform/actions/ActionComposite.hpp"

#include <cmath>
#include <limits>

#include "platform/core/Log.hpp"

namespace lumi {

namespace {

// The result holds references, so children handed over as autoreleased pointers live as long as
// the composite.
std::vector<RefPtr<FiniteTimeAction>> keepPresent(const std::vector<FiniteTimeAction*>& actions,
                                                  const char* owner) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    kept.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (action)
            kept.emplace_back(action);
        else
            logf("action", "%s: null action left out", owner);
    }
    return kept;
}

// Stops a child only if it is running: an unstarted or already stopped child is left alone.
void stopIfRunning(FiniteTimeAction* action) {
    if (action->getTarget()) action->stop();
}

// The copies are autoreleased and must go straight into a create, which takes its own references.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (const auto& action : actions)
        copies.push_back(action->clone());
    return copies;
}

}  // namespace

// --- Sequence ---------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->initWithActions(actions);
    return autoreleased(sequence);
}

Sequence* Sequence::create(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

void Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = keepPresent(actions, "sequence");
    starts_.clear();
    double total = 0;
    for (const auto& action : actions_) {
        // Each start is the sum of the lengths before it: children of 0.8 and 0.6 seconds give
        // starts 0 and 0.8 and a length of 1.4.
        starts_.push_back(total);
        total += action->getDurationSeconds();
    }
    duration_ = total;
}

Sequence* Sequence::clone() const {
    // A child carries its own running state, so the copy needs children of its own.
    return create(cloneAll(actions_));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::stop() {
    // At most the current child is running. The check needs target_, which the base stop clears,
    // so it comes first.
    if (target_ && current_ < actions_.size()) stopIfRunning(actions_[current_].get());
    ActionInterval::stop();
}

// With starts 0 and 0.8, a seek to 0.9 brings the first child to its end, stops it, starts the
// second and seeks that to 0.1, all in one call.
void Sequence::seek(double time) {
    ticked_ = true;
    elapsed_ = time;
    const uint64_t run = runs();
    while (current_ < actions_.size()) {
        FiniteTimeAction* child = actions_[current_].get();
        child->seek(time - starts_[current_]);
        if (runs() != run || !child->isDone()) return;
        // Moves on before stopping the child, so that a stop of the sequence from inside that call
        // looks at the next child, which has not started and is left alone.
        ++current_;
        child->stop();
        if (runs() != run) return;
        if (current_ < actions_.size()) {
            actions_[current_]->startWithTarget(target_);
            if (runs() != run) return;
        }
    }
}

void Sequence::update(float t) {
    // Progress has no meaning on an infinite length (0 times infinity is not a number), so such a
    // sequence moves through seek alone.
    if (std::isfinite(duration_)) seek(t * duration_);
}

bool Sequence::isDone() const {
    // Without ticked_ an empty sequence would count as done before its first step.
    return ticked_ && current_ >= actions_.size();
}

// --- Spawn ------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    spawn->initWithActions(actions);
    return autoreleased(spawn);
}

Spawn* Spawn::create(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

void Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = keepPresent(actions, "spawn");
    double longest = 0;
    for (const auto& action : actions_)
        longest = std::max(longest, action->getDurationSeconds());
    duration_ = longest;
    ended_.assign(actions_.size(), false);
}

Spawn* Spawn::clone() const {
    return create(cloneAll(actions_));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ended_.assign(actions_.size(), false);
    // Taken after the base call, which itself changes runs(); an earlier value would never match.
    const uint64_t run = runs();
    for (const auto& action : actions_) {
        action->startWithTarget(target);
        if (runs() != run) return;
    }
}

void Spawn::stop() {
    // Children marked in ended_ were already stopped by seek and must not be stopped again.
    if (target_)
        for (size_t i = 0; i < actions_.size(); ++i)
            if (!ended_[i]) stopIfRunning(actions_[i].get());
    ActionInterval::stop();
}

void Spawn::seek(double time) {
    ticked_ = true;
    elapsed_ = time;
    const uint64_t run = runs();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (ended_[i]) continue;
        FiniteTimeAction* child = actions_[i].get();
        // All children share the spawn's start, so they get the same time; by default a shorter
        // child shows its end state once its own length has passed.
        child->seek(time);
        if (runs() != run) return;
        if (!child->isDone()) continue;
        ended_[i] = true;
        child->stop();
        if (runs() != run) return;
    }
}

void Spawn::update(float t) {
    if (std::isfinite(duration_)) seek(t * duration_);
}

bool Spawn::isDone() const {
    if (!ticked_) return false;
    for (bool ended : ended_)
        if (!ended) return false;
    return true;
}

// --- Repeat -----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, uint32_t times) {
    if (!action) {
        log("action", "repeat: null action");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->initWithAction(action, times);
    return autoreleased(repeat);
}

void Repeat::initWithAction(FiniteTimeAction* action, uint64_t times) {
    inner_ = RefPtr<FiniteTimeAction>(action);
    times_ = times;
    // Zero times is handled apart, because an infinite child length times 0 would not be a number.
    // Three cycles of 0.5 seconds give 1.5.
    duration_ = times == 0 ? 0 : action->getDurationSeconds() * static_cast<double>(times);
}

Repeat* Repeat::clone() const {
    // The count came in as 32 bits, so the cast loses nothing; RepeatForever, whose count is
    // larger, has its own clone.
    return create(inner_->clone(), static_cast<uint32_t>(times_));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    cycle_ = 0;
    // With zero times the child is never started, and the repeat is done after its first step.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (target_ && cycle_ < times_) stopIfRunning(inner_.get());
    ActionInterval::stop();
}

void Repeat::seek(double time) {
    ticked_ = true;
    elapsed_ = time;
    const uint64_t run = runs();
    const double length = inner_->getDurationSeconds();
    // An infinite child never completes a cycle, and the cycle arithmetic below would give 0 times
    // infinity, so the time is passed straight on.
    if (std::isinf(length)) {
        if (cycle_ < times_) inner_->seek(time);
        return;
    }
    while (cycle_ < times_) {
        // For a length of 0.5, a seek to 1.2 from the first cycle sees local times 1.2, 0.7 and
        // 0.2: two cycles end and the third is shown at 0.2.
        double local = time - static_cast<double>(cycle_) * length;
        if (length > 0 && local + kTolerance < length) {
            inner_->seek(local);
            return;
        }
        // Seeks to the exact length rather than the overshoot, so each cycle finishes in its end
        // state before the restart.
        inner_->seek(length > 0 ? length : 0);
        if (runs() != run || !inner_->isDone()) return;
        ++cycle_;
        inner_->stop();
        if (runs() != run || cycle_ >= times_) return;
        inner_->startWithTarget(target_);
        if (runs() != run || !(length > 0)) return;
    }
}

void Repeat::update(float t) {
    if (std::isfinite(duration_)) seek(t * duration_);
}

bool Repeat::isDone() const {
    return ticked_ && cycle_ >= times_;
}

// --- RepeatForever ----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log("action", "repeat forever: null action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->initWithAction(action, std::numeric_limits<uint64_t>::max());
    // Replaces the computed length, which would be 0 for an instant child and make an enclosing
    // sequence treat the endless repeat as instant.
    repeat->duration_ = std::numeric_limits<double>::infinity();
    return autoreleased(repeat);
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

}  // namespace lumi
