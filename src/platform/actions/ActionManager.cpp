/*
 * Keeps a list of running actions with their nodes, and steps and retires them. Removal only marks
 * an entry dead and stops its action; the end of update() erases the marked ones, so actions may
 * add or remove others while the list is being walked. Each entry holds a reference to its action
 * but a plain pointer to its node, so a node's entries must be removed before it is gone.
 */
#include "platform/actions/ActionManager.hpp"

#include "platform/actions/Action.hpp"
#include "platform/core/Node.hpp"

namespace lumi {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    // Listed before it starts, so code run by the start can already find or remove it.
    entries_.push_back({RefPtr<Action>(action), target, false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (Entry& e : entries_)
        if (!e.dead && e.action.get() == action) {
            // Marked before stop(), so a removal made from within stop() does not stop it twice.
            // The entry's reference keeps the action valid meanwhile.
            e.dead = true;
            action->stop();
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) {
            e.dead = true;
            e.action->stop();
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // A node being destroyed (no references left) has lost its derived parts: stop() could
    // reach them (an animation restoring a sprite's image), so its actions are only dropped.
    const bool dying = target && target->getReferenceCount() == 0;
    for (Entry& e : entries_)
        if (!e.dead && e.target == target) {
            e.dead = true;
            if (!dying) e.action->stop();
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.dead && e.target == target) ++n;
    return n;
}

size_t ActionManager::runningActionCount() const {
    size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.dead && e.target && e.target->isRunning()) ++n;
    return n;
}

void ActionManager::update(float dt) {
    // Entries added during the walk go to the back, beyond this count, and a std::list keeps its
    // iterators valid as they are added.
    size_t count = entries_.size();
    auto it = entries_.begin();
    for (size_t i = 0; i < count; ++i, ++it) {
        // The dead test comes first, because a dead entry's node may no longer exist.
        if (it->dead || !it->target->isRunning()) continue;
        // The step may remove the node or the action; these references keep both alive until the
        // loop body ends.
        RefPtr<Node> keepTarget(it->target);
        RefPtr<Action> keepAction = it->action;
        keepAction->step(dt);
        // If the step removed the action, it has been stopped already.
        if (!it->dead && keepAction->isDone()) {
            it->dead = true;
            keepAction->stop();
        }
    }
    entries_.remove_if([](const Entry& e) { return e.dead; });
}

void ActionManager::clear() {
    // Drops the actions without stop(), so nothing is restored on their nodes. Call it outside
    // update(), whose iterator it would invalidate.
    entries_.clear();
}

}  // namespace lumi
