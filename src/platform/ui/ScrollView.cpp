/*
 * Shows a container node through a fixed window by moving the container. The container is a direct
 * child, and its position is the only record of the offset: drags, direct sets and slides all work
 * by setting it, and each new move first stops a running slide. Added children and the content
 * size are passed on to the container, while the view's own size stays that of the window. With
 * clipping on, the subtree is collected into a queue of its own and handed on as a single command.
 */
#include "platform/ui/ScrollView.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Log.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/input/Touch.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scheduler/Scheduler.hpp"

namespace lumi {

namespace {
// The schedule key doubles as the animation's state: a slide is running exactly while something is
// scheduled under it.
const std::string kOffsetAnimationKey = "ScrollView.offset";
bool isFinite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// The slide of setContentOffset(offset, true).
constexpr float kSlideSeconds = 0.15f;
}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    return initWithViewSize(Stage::instance().getWinSize());
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setViewSize(viewSize);
    setContainer(container ? container : Node::create());

    listener_ = RefPtr<EventListenerTouchOneByOne>(EventListenerTouchOneByOne::create());
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    // A cancelled touch ends the drag like a lifted finger; the container stays where it was
    // dragged.
    listener_->onTouchCancelled = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    return true;
}

// Goes to the base class because this class's setContentSize resizes the container instead.
void ScrollView::setViewSize(const Size& size) {
    Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    if (container_) container_->setContentSize(size);
}

// Null or the current container changes nothing. The slide stops first, since its start and target
// were meant for the old container and its next step would move the new one.
void ScrollView::setContainer(Node* container) {
    if (!container || container == container_.get()) return;
    stopOffsetAnimation();
    if (container_) Node::removeChild(container_.get(), true);
    container_ = RefPtr<Node>(container);
    // The content offset is the container's lower-left corner.
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint({0, 0});
    // The base-class call makes the container a child of the scroll view itself, not of a
    // container.
    Node::addChild(container, container->getLocalZOrder());
}

void ScrollView::addChild(Node* child, int localZ) {
    if (container_ && child != container_.get())
        container_->addChild(child, localZ);
    else
        Node::addChild(child, localZ);
}

void ScrollView::addChild(Node* child, int localZ, int tag) {
    if (container_ && child != container_.get())
        container_->addChild(child, localZ, tag);
    else
        Node::addChild(child, localZ, tag);
}

void ScrollView::addChild(Node* child, int localZ, const std::string& name) {
    if (container_ && child != container_.get())
        container_->addChild(child, localZ, name);
    else
        Node::addChild(child, localZ, name);
}

// Only direct children of the container are removed there; any other node, the container included,
// is left to the base class.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (container_ && child && child->getParent() == container_.get())
        container_->removeChild(child, cleanup);
    else
        Node::removeChild(child, cleanup);
}

// Empties the container but keeps it attached, so the view can be filled again.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (container_)
        container_->removeAllChildrenWithCleanup(cleanup);
    else
        Node::removeAllChildrenWithCleanup(cleanup);
}

// --- Offset ---------------------------------------------------------------------------------

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2{};
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (!isFinite(offset)) {
        log("ui", "ScrollView: ignoring a content offset that is not a finite number");
        return;
    }
    if (animated) {
        setContentOffsetInDuration(offset, kSlideSeconds);
        return;
    }
    stopOffsetAnimation();
    if (container_) container_->setPosition(offset);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    if (!isFinite(offset)) {
        log("ui", "ScrollView: ignoring a content offset that is not a finite number");
        return;
    }
    // Written as a negated comparison so that NaN is caught along with zero and negative
    // durations; all of these jump straight to the offset.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        setContentOffset(offset, false);
        return;
    }
    stopOffsetAnimation();
    // The start is read once, here. Each step interpolates from it rather than adding to the last
    // position, so rounding does not build up.
    animationStart_ = getContentOffset();
    animationTarget_ = offset;
    animationDuration_ = seconds;
    animationElapsed_ = 0;
    schedule([this](float dt) { stepOffsetAnimation(dt); }, 0, kRepeatForever, 0,
             kOffsetAnimationKey);
}

bool ScrollView::isOffsetAnimating() const {
    return isScheduled(kOffsetAnimationKey);
}

void ScrollView::stopOffsetAnimation() {
    unschedule(kOffsetAnimationKey);
}

void ScrollView::stepOffsetAnimation(float dt) {
    if (!container_) return;
    animationElapsed_ += dt;
    // The tolerance lets a sum of frame times that falls just short of the duration count as
    // finished. The last step sets the target itself, so the slide ends exactly there.
    if (animationElapsed_ + Scheduler::kTolerance >= animationDuration_) {
        container_->setPosition(animationTarget_);
        stopOffsetAnimation();
        return;
    }
    // Sliding from 0 to 100 over 0.5 seconds, 0.125 seconds in gives t = 0.25 and a position of
    // 25.
    auto t = static_cast<float>(animationElapsed_ / animationDuration_);
    container_->setPosition(animationStart_ + (animationTarget_ - animationStart_) * t);
}

// A view 200 high over content 500 high at scale 1 gives 200 - 500 = -300, where the content's top
// edge meets the view's top. The container's scale counts, so zooming it widens the range.
Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return {};
    const Size& extent = container_->getContentSize();
    return {contentSize_.width - extent.width * container_->getScaleX(),
            contentSize_.height - extent.height * container_->getScaleY()};
}

// Content of 500 in a view of 200 gives max(0, -300) = 0. Content of 150 gives 50 for both limits,
// which pins it to the top edge. The result is not below the minimum, as std::clamp requires in
// onTouchMoved.
Vec2 ScrollView::maxContainerOffset() const {
    Vec2 min = minContainerOffset();
    return {std::max(0.0f, min.x), std::max(0.0f, min.y)};
}

// --- Drawing --------------------------------------------------------------------------------

void ScrollView::visit(RenderQueue& queue, const AffineTransform& parentTransform) {
    if (!clipping_) {
        Node::visit(queue, parentTransform);
        return;
    }
    if (!visible_) return;
    AffineTransform transform = parentTransform * getNodeToParentTransform();
    Rect box = transform.applyToRect(Rect{0, 0, contentSize_.width, contentSize_.height});
    // Shared with the command below, so the collected queue lives until the renderer has run it.
    auto content = std::make_shared<RenderQueue>();
    // Takes the parent's transform, as the unclipped call does; the combined one above serves only
    // for the clip box.
    Node::visit(*content, parentTransform);
    if (content->commands().empty()) return;
    queue.addCustom(getEffectiveGlobalZOrder(), [content, box] {
        if (Renderer* renderer = Renderer::active()) renderer->drawQueueInside(*content, box);
    });
}

Rect ScrollView::getViewRect() const {
    return getNodeToWorldTransform().applyToRect(
        Rect{0, 0, contentSize_.width, contentSize_.height});
}

// --- Touches --------------------------------------------------------------------------------

void ScrollView::onEnter() {
    Node::onEnter();
    // A drag cut short by leaving the stage must not go on: a stale id would make isDragging
    // refuse new touches.
    touchId_ = -1;
    // Registered on entry: a cleanup (removal from a parent) unregisters a node's listeners.
    if (!listener_->getNode())
        Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                   this);
}

void ScrollView::onExit() {
    touchId_ = -1;
    Node::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger drags at a time; a second touch is refused until the first one ends.
    if (!touchEnabled_ || isDragging() || !container_ || !isVisibleInTree()) return false;
    Vec2 local = convertTouchToNodeSpace(touch);
    if (!Rect{0, 0, contentSize_.width, contentSize_.height}.containsPoint(local)) return false;
    touchId_ = touch->getId();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_ || !container_) return;
    // Both points are converted to the view's space, where the container's position is measured.
    // With the view scaled by 2, a finger movement of 20 shifts the container by 10 and the
    // content stays under the finger.
    Vec2 delta =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    bool alongX = direction_ != Direction::Vertical;
    bool alongY = direction_ != Direction::Horizontal;
    if (!alongX) delta.x = 0;
    if (!alongY) delta.y = 0;
    // Movement only across the scroll direction ends here, before the stop below, so it does not
    // interrupt a running slide.
    if (delta == Vec2{}) return;

    stopOffsetAnimation();
    Vec2 offset = getContentOffset() + delta;
    Vec2 min = minContainerOffset();
    Vec2 max = maxContainerOffset();
    // Only the axes being dragged are clamped. An offset that code set beyond the limits comes
    // back into range on the first drag along that axis, while the other axis keeps its value.
    if (alongX) offset.x = std::clamp(offset.x, min.x, max.x);
    if (alongY) offset.y = std::clamp(offset.y, min.y, max.y);
    container_->setPosition(offset);
}

void ScrollView::onTouchEnded(Touch* touch) {
    // The end of another finger's touch leaves the drag running.
    if (touch->getId() == touchId_) touchId_ = -1;
}

}  // namespace lumi
