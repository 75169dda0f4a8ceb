#pragma once

#include <string>

#include "platform/core/Node.hpp"

namespace lumi {

class EventListenerTouchOneByOne;

// A window onto a larger container that the finger drags. The scroll view's own content size is
// its view size; the container's content size is the scrollable extent, and the container's
// position is the content offset. Like a layer, the scroll view is placed by its lower-left corner
// and scales and turns about its centre.
//
// A drag claims a touch only when it starts inside the view rectangle and never swallows it, so
// the scene's own listeners still see every touch. Dragging keeps the container within
// [minContainerOffset, maxContainerOffset]; offsets set by code are taken as given.
//
// While clipping to bounds, the scroll view draws its subtree as one unit at its effective
// global z, cut by a scissor box around its view rectangle (the axis-aligned bounds when
// turned, in window pixels, inside the box of any clipping scroll view around it).
class ScrollView : public Node {
  public:
    enum class Direction { Horizontal, Vertical, Both };

    // A view of the design size.
    static ScrollView* create();
    // Without a container, the scroll view makes an empty one.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    const char* typeName() const override { return "ScrollView"; }
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void setViewSize(const Size& size);
    Size getViewSize() const { return contentSize_; }
    // The scrollable extent: sets the container's content size (the scroll view's own content
    // size stays its view size).
    void setContentSize(const Size& size) override;

    Node* getContainer() const { return container_.get(); }
    void setContainer(Node* container);

    // Children added to the scroll view go into its container, so they scroll.
    using Node::addChild;
    void addChild(Node* child, int localZ) override;
    void addChild(Node* child, int localZ, int tag) override;
    void addChild(Node* child, int localZ, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    // Moves the container at once, or (animated) over a short slide. Either way a running
    // animation of the offset stops.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Slides the container linearly to `offset` over `seconds` of the stage's clock, ending
    // exactly there. Like an action, it advances only while the scroll view is running.
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    bool isOffsetAnimating() const;

    // The offsets between which a drag keeps the container: the container's bottom (left) edge
    // at the view's bottom (left) edge, and its top (right) edge at the view's top (right) edge.
    // A container smaller than the view rests at the top (right) edge.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    bool isDragging() const { return touchId_ >= 0; }

    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }
    // The view rectangle in world space (its axis-aligned bounds when the view is turned).
    Rect getViewRect() const;

    void onEnter() override;
    void onExit() override;
    void visit(RenderQueue& queue, const AffineTransform& parentTransform) override;

  protected:
    ScrollView() = default;

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void stopOffsetAnimation();
    void stepOffsetAnimation(float dt);

    RefPtr<Node> container_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    Direction direction_ = Direction::Vertical;
    bool touchEnabled_ = true;
    bool clipping_ = true;
    int touchId_ = -1;

    Vec2 animationStart_;
    Vec2 animationTarget_;
    double animationDuration_ = 0;
    double animationElapsed_ = 0;
};

}  // namespace lumi
