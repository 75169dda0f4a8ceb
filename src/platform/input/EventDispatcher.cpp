/*
 * Routes touches and keys to registered listeners, working out their order afresh from the scene
 * tree for each event. A dispatch copies the listener list, sorts the copy with orderedListeners
 * and calls handlers until one stops the event or a claimer swallows the touch. A finger must
 * begin here before its moves and end are delivered: touches_ holds the fingers that are down, and
 * each one-by-one listener holds the ids it has claimed.
 */
#include "platform/input/EventDispatcher.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/input/Touch.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi {

namespace {

// Index of every node in the order it is drawn (back to front), before global z.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
    // Children with negative local z are drawn before their parent, the rest after it, so the
    // split below needs them sorted. A parent with children at z -1 and 0 gives child 0, parent 1,
    // child 2.
    node->sortChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i].get(), order);
    order.emplace(node, order.size());
    for (; i < children.size(); ++i)
        numberInDrawOrder(children[i].get(), order);
}

}  // namespace

// Defined here, where EventListener and Touch are complete types; the header only forward-declares
// them.
EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A registered listener belongs to one node and must be removed before it can be added to
    // another.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->registered_ = true;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    // Cleared before the erase, which may drop the last reference. A dispatch in progress reads
    // these fields to skip a listener removed by a handler.
    listener->registered_ = false;
    listener->node_ = nullptr;
    listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::erase_if(listeners_, [node](const RefPtr<EventListener>& l) {
        if (l->node_ != node) return false;
        l->registered_ = false;
        l->node_ = nullptr;
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    listeners_.clear();
}

void EventDispatcher::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Trace::instance().input(enabled);
}

std::vector<EventListener*> EventDispatcher::orderedListeners(
    const std::vector<RefPtr<EventListener>>& all) const {
    std::unordered_map<const Node*, size_t> order;
    if (Node* scene = Stage::instance().getRunningScene()) numberInDrawOrder(scene, order);

    struct Ranked {
        EventListener* listener;
        float globalZ;
        size_t index;
        bool oneByOne;
    };
    std::vector<Ranked> ranked;
    for (const auto& l : all) {
        Node* node = l->node_;
        if (!node || !node->isRunning()) continue;
        auto found = order.find(node);
        // Running nodes outside the running scene (an exiting scene) go behind everything.
        size_t index = found == order.end() ? 0 : found->second + 1;
        ranked.push_back({l.get(), node->getEffectiveGlobalZOrder(), index,
                          l->getKind() == EventListener::Kind::TouchOneByOne});
    }
    // Global z is compared before the tree index, so index 0 puts a node last only among equals in
    // kind and global z. Within those the highest index, drawn last, hears first. The sort is
    // stable, so listeners on the same node keep the order they were added in.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.oneByOne != b.oneByOne) return a.oneByOne;
        if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
        return a.index > b.index;
    });
    std::vector<EventListener*> out;
    out.reserve(ranked.size());
    for (const Ranked& r : ranked)
        out.push_back(r.listener);
    return out;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    if (!enabled_) return;

    RefPtr<Touch> touch;
    if (phase == TouchPhase::Began) {
        touch = RefPtr<Touch>(Touch::create(id, location));
        touches_[id] = touch;
    } else {
        auto it = touches_.find(id);
        // A finger that was never seen to begin, for example because input was off at the time, is
        // ignored until its next Began.
        if (it == touches_.end()) return;
        touch = it->second;
        touch->moveTo(location);
    }
    // Forgotten before the handlers run; the local reference keeps the Touch alive for them.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);

    // A snapshot keeps listeners alive and in place while handlers add or remove others.
    std::vector<RefPtr<EventListener>> snapshot = listeners_;
    if (phase == TouchPhase::Began) {
        // A new finger with this id ends every claim on the old one, also the claims of listeners
        // that are not asked this time (node not running, or behind a swallowing claimer).
        for (const auto& l : snapshot)
            if (l->getKind() == EventListener::Kind::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne*>(l.get())->claimed_.erase(id);
    }
    bool swallowed = false;
    Event event(Event::Type::Touch);
    // The raw pointers stay valid because the snapshot holds references. Listeners added by a
    // handler are not in it and first hear the next event.
    for (EventListener* base : orderedListeners(snapshot)) {
        if (base->getKind() != EventListener::Kind::TouchOneByOne) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (phase == TouchPhase::Began) {
            // `registered_` is checked again at each turn, since an earlier handler may have
            // removed this listener after the order was made.
            if (!l->isEnabled() || !l->registered_ || !l->onTouchBegan) continue;
            if (l->onTouchBegan(touch.get(), &event)) {
                l->claimed_.insert(id);
                if (l->swallow_) swallowed = true;
            }
        } else {
            if (!l->claimed_.contains(id)) continue;
            // The claim ends with the touch even if the listener is disabled and misses the event.
            // A disabled listener keeps its claim through moves, so it hears the rest if enabled
            // again in time.
            if (phase != TouchPhase::Moved) l->claimed_.erase(id);
            if (!l->isEnabled() || !l->registered_) continue;
            if (phase == TouchPhase::Moved && l->onTouchMoved) l->onTouchMoved(touch.get(), &event);
            if (phase == TouchPhase::Ended && l->onTouchEnded) l->onTouchEnded(touch.get(), &event);
            if (phase == TouchPhase::Cancelled && l->onTouchCancelled)
                l->onTouchCancelled(touch.get(), &event);
            if (l->swallow_) swallowed = true;
        }
        // A claimer that does not swallow lets the touch go on, so several listeners can claim the
        // same finger and all hear its moves.
        if (swallowed || event.isStopped()) break;
    }
    if (swallowed || event.isStopped()) return;

    std::vector<Touch*> touches{touch.get()};
    // Sorted again because the handlers above may have changed the tree, the z orders or the
    // registrations.
    for (EventListener* base : orderedListeners(snapshot)) {
        if (base->getKind() != EventListener::Kind::TouchAllAtOnce) continue;
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
        if (!l->isEnabled() || !l->registered_) continue;
        const auto& handler = phase == TouchPhase::Began   ? l->onTouchesBegan
                              : phase == TouchPhase::Moved ? l->onTouchesMoved
                              : phase == TouchPhase::Ended ? l->onTouchesEnded
                                                           : l->onTouchesCancelled;
        if (handler) handler(touches, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::cancelAllTouches() {
    // Copied first, because each dispatched cancel erases its finger from `touches_`, which would
    // break a loop over the map itself.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, touch] : touches_)
        down.emplace_back(id, touch->getLocation());
    for (const auto& [id, location] : down)
        dispatchTouch(TouchPhase::Cancelled, id, location);
    // With input switched off nobody hears the cancel, but the fingers are gone all the same.
    touches_.clear();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_) return;
    std::vector<RefPtr<EventListener>> snapshot = listeners_;
    Event event(Event::Type::Keyboard);
    for (EventListener* base : orderedListeners(snapshot)) {
        if (base->getKind() != EventListener::Kind::Keyboard) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!l->isEnabled() || !l->registered_) continue;
        // Binds to the listener's own handler without copying it; an unset handler is skipped.
        const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(key, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace lumi
