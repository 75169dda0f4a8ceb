/*
 * Implements the scene tree: ownership of children, their placement, inherited colour and opacity,
 * life-cycle callbacks and drawing order. A parent holds counted references to its children, while
 * a child points back with a plain pointer that is set on insertion and cleared on removal.
 * Entering and leaving a running tree spreads from parent to children, and drawing composes
 * transforms on the same way down. Actions, timers and event listeners live in the Stage's
 * services, keyed by the node, so they have to be removed when it is cleaned up or destroyed.
 */
#include "platform/core/Node.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/actions/Action.hpp"
#include "platform/actions/ActionManager.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventDispatcher.hpp"
#include "platform/input/Touch.hpp"
#include "platform/scheduler/Scheduler.hpp"

namespace lumi {

namespace {
// One counter for the whole program; siblings with equal local Z are ordered by it.
uint64_t nextOrderOfArrival = 1;
}

Node::Node() = default;

Node::~Node() {
    // A child may outlive this node if something else holds a reference, and its plain parent
    // pointer would then dangle.
    for (auto& child : children_)
        child->parent_ = nullptr;
    Stage& stage = Stage::instance();
    // The services are keyed by this address, so their entries must go before the memory does.
    stage.actionManager().removeAllActionsFromTarget(this);
    stage.scheduler().unscheduleAllForTarget(this);
    stage.eventDispatcher().removeEventListenersForTarget(this);
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

// --- Tree -----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // The null test is needed here because the child's own Z is read before the other overload can
    // check it.
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZ) {
    if (!child) return;
    insertChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child) return;
    child->tag_ = tag;
    insertChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    insertChild(child, localZ);
}

void Node::insertChild(Node* child, int localZ) {
    if (child->parent_) {
        if (child->parent_ == this) return;
        // Moving between parents keeps the actions, timers and listeners, since cleanup is false.
        // The old parent drops its reference, but detachChild leaves one in the autorelease pool,
        // so the pointer is still valid when it is stored below.
        child->removeFromParentAndCleanup(false);
    }
    children_.emplace_back(child);
    child->parent_ = this;
    child->localZ_ = localZ;
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenNeedSort_ = true;
    // White and 255 are the neutral values: multiplying by 255 and dividing by 255 leaves the
    // child's own colour or opacity as it is.
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    // Under a running parent the child missed the parent's own callbacks, so it gets both now, one
    // right after the other. It is already linked and coloured by then, so its handlers see a
    // complete tree.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive until it has fully left: its own handlers may be running.
    RefPtr<Node> keep(child);
    // The exit callbacks and cleanup run while the child is still linked, so its handlers can
    // reach the parent and the rest of the tree.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Exit and cleanup code may have edited this child list, or detached the child already.
    auto it = std::find(children_.begin(), children_.end(), keep);
    // A handler that removed the child itself has already done the steps below through a nested
    // call; going on would erase the end iterator.
    if (it == children_.end()) return;
    child->parent_ = nullptr;
    children_.erase(it);
    // The node may still be on its way out of a handler; let the frame's pool drop it.
    keep->retain();
    keep->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Reads the list afresh on each round, as exit handlers may change it. Taking the last child
    // avoids shifting the others on erase.
    while (!children_.empty())
        detachChild(children_.back().get(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZ) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = localZ;
    // A new arrival number puts the child after its siblings of equal Z, even when its Z is
    // unchanged.
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenNeedSort_ = true;
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    if (parent_) {
        // The parent has to know, since its list must be sorted again; a node without a parent
        // just stores the value, which addChild(child) uses later.
        parent_->reorderChild(this, z);
    } else {
        localZ_ = z;
    }
}

// Sorting waits until the next visit, so a batch of insertions and reorderings costs one sort.
// Ascending Z comes first, then arrival: children with (Z, arrival) of (1, 5), (0, 7) and (1, 2)
// end up as (0, 7), (1, 2), (1, 5).
void Node::sortChildren() {
    if (!childrenNeedSort_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenNeedSort_ = false;
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the first in the current list order wins, and sortChildren can change
    // that order.
    for (const auto& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

// --- Geometry -------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}

void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

AffineTransform Node::getNodeToParentTransform() const {
    // p' = position + R * S * (p - anchorPoints), with the anchor point counted for position
    // unless ignored, in which case the lower-left corner sits at `position` and the node still
    // scales and turns about its anchor.
    Vec2 ap = getAnchorPointInPoints();
    // The sign is turned because positive degrees mean clockwise with y pointing up. At 90
    // degrees, c is 0 and s is -1, so the node's x axis points along (0, -1), that is, down.
    float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(radians);
    float s = std::sin(radians);
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // With position (100, 50), anchor point (20, 10), scale 2 and no rotation, a counted anchor
    // gives tx = 100 - 40 = 60 and ty = 50 - 20 = 30. An ignored one starts from (120, 60) and
    // gives (80, 40); at scale 1 it would be exactly the position.
    Vec2 origin = ignoreAnchorForPosition_ ? position_ + ap : position_;
    t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
    t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Ancestors are multiplied on the left, so a point goes through this node's transform first
    // and the root's last. Nothing is cached: a call costs one step per ancestor and reflects the
    // current positions.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's coordinates, not in world coordinates.
    return getNodeToParentTransform().applyToRect(
        Rect{0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// --- Appearance -----------------------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    // A parent that does not cascade counts as white, the same rule as in insertChild.
    Color3B parentColor =
        (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::white();
    updateDisplayedColor(parentColor);
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    uint8_t parentOpacity =
        (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : uint8_t{255};
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // The factors are promoted to int, so the product, at most 65025, cannot overflow, and the
    // division rounds down: 200 under a parent value of 128 gives 25600 / 255 = 100. The node's
    // own colour stays untouched, so repeated updates do not darken it further.
    displayedColor_ = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                       static_cast<uint8_t>(color_.g * parentColor.g / 255),
                       static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    updateColor();
    // Without cascading the walk stops here, as the children do not depend on this node's colour.
    if (cascadeColor_)
        for (auto& child : children_)
            child->updateDisplayedColor(displayedColor_);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    updateColor();
    if (cascadeOpacity_)
        for (auto& child : children_)
            child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeColorEnabled(bool on) {
    if (cascadeColor_ == on) return;
    cascadeColor_ = on;
    // Switching off hands the children the neutral value, which brings back their own colours;
    // this node's displayed colour does not change.
    Color3B passOn = on ? displayedColor_ : Color3B::white();
    for (auto& child : children_)
        child->updateDisplayedColor(passOn);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (cascadeOpacity_ == on) return;
    cascadeOpacity_ = on;
    uint8_t passOn = on ? displayedOpacity_ : uint8_t{255};
    for (auto& child : children_)
        child->updateDisplayedOpacity(passOn);
}

void Node::setGlobalZOrder(float z) {
    globalZ_ = z;
    // The flag tells an explicit 0 from an unset value: a node set to 0 stops the search in
    // getEffectiveGlobalZOrder and does not inherit from an ancestor.
    globalZSet_ = true;
}

float Node::getEffectiveGlobalZOrder() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->globalZSet_) return n->globalZ_;
    return 0;
}

// --- Life cycle -----------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their handlers is entered by
    // insertChild, as the copy below does not contain it.
    running_ = true;
    // The copy keeps the children alive and the loop valid while handlers edit the real list. The
    // test in the loop then skips a child that has been moved away or has already entered.
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit handler is not entered into a tree that is
    // leaving.
    running_ = false;
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Stage::instance().eventDispatcher().removeEventListenersForTarget(this);
    // Descendants are cleaned too, but they stay attached; unlinking is left to detachChild.
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        child->cleanup();
}

// --- Actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Stage::instance().actionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    Stage::instance().actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Stage::instance().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Stage::instance().actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Stage::instance().actionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Stage::instance().actionManager().getNumberOfRunningActionsInTarget(this);
}

// --- Timers ---------------------------------------------------------------------------------

void Node::scheduleOnce(Callback callback, float delay, const std::string& key) {
    Stage::instance().scheduler().scheduleOnce(this, key, delay, std::move(callback));
}

void Node::schedule(Callback callback, float interval, uint32_t repeat, float delay,
                    const std::string& key) {
    Stage::instance().scheduler().schedule(this, key, interval, repeat, delay, std::move(callback));
}

void Node::schedule(Callback callback, float interval, const std::string& key) {
    // No start delay and no repeat limit; the callback runs until it is unscheduled.
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::unschedule(const std::string& key) {
    Stage::instance().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Stage::instance().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    Stage::instance().scheduler().unscheduleAllForTarget(this);
}

// The scheduler alone knows whether an update is registered: a flag here would go stale when the
// stage is reset.
void Node::scheduleUpdate() {
    Stage::instance().scheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    Stage::instance().scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

// --- Drawing --------------------------------------------------------------------------------

void Node::visit(RenderQueue& queue, const AffineTransform& parentTransform) {
    // A hidden node takes its whole subtree out of the drawing, without sorting it or computing
    // transforms.
    if (!visible_) return;
    AffineTransform transform = parentTransform * getNodeToParentTransform();
    // The two loops below share one index and split the list at the first Z that is not negative,
    // which works only on a sorted list.
    sortChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
        children_[i]->visit(queue, transform);
    // The node is drawn between its children: with Z values -1, 0 and 2, the first child comes
    // before it and the other two after, on top of it.
    draw(queue, transform);
    for (; i < children_.size(); ++i)
        children_[i]->visit(queue, transform);
}

// Adds nothing to the queue, so a plain node just places its children; LayerColor overrides it to
// add a quad.
void Node::draw(RenderQueue&, const AffineTransform&) {}

}  // namespace lumi
