#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"

namespace lumi {

class Action;
class Touch;
class RenderQueue;

// The base of everything in a scene: a transform, a colour, children, actions and timers.
//
// Ownership: a parent retains its children. Actions and timers belong to their node: they run only
// while the node is running (entered and not yet exited) and die when it is cleaned up.
class Node : public RefCounted {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();

    // Engine type name, stable and documented next to the runner ("Node", "Sprite", ...).
    virtual const char* typeName() const { return "Node"; }
    // The game's class name for game layers; empty for engine nodes.
    virtual std::string gameClassName() const { return {}; }

    // --- Tree -------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZ);
    virtual void addChild(Node* child, int localZ, int tag);
    virtual void addChild(Node* child, int localZ, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZ);

    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Lookups that may miss return null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in drawing order: local z, then order of adding.
    void sortChildren();

    // --- Identity ---------------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- Geometry ---------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    // Scenes and layers are positioned by their lower-left corner; the anchor only centres
    // their scale and rotation.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Local transform: node space into the parent's space.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // The transformed content rectangle, in the parent's space.
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- Appearance -------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor.
    bool isVisibleInTree() const;

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    // Recomputes the displayed values from the parent's; cascades on to children when enabled.
    void updateDisplayedColor(const Color3B& parentColor);
    void updateDisplayedOpacity(uint8_t parentOpacity);
    // Runs whenever the displayed colour or opacity changes, cascaded changes included.
    virtual void updateColor() {}

    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }
    void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return globalZ_; }
    bool hasGlobalZOrder() const { return globalZSet_; }
    // Own global z when set, otherwise the nearest ancestor's that is set, otherwise 0.
    float getEffectiveGlobalZOrder() const;

    // --- Life cycle -------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers, of the children too.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- Actions ----------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Timers -----------------------------------------------------------------------------
    using Callback = std::function<void(float)>;
    // Once after `delay` seconds; a key that is still pending is not added again.
    void scheduleOnce(Callback callback, float delay, const std::string& key);
    // Every `interval` seconds (0: every frame), `repeat` more times after the first
    // (kRepeatForever: no end), first after `delay`.
    void schedule(Callback callback, float interval, uint32_t repeat, float delay,
                  const std::string& key);
    void schedule(Callback callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // --- Drawing ----------------------------------------------------------------------------
    // Walks the subtree in drawing order, handing render commands to the queue.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentTransform);
    virtual void draw(RenderQueue& queue, const AffineTransform& transform);

  protected:
    Node();
    ~Node() override;

    void insertChild(Node* child, int localZ);
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool childrenNeedSort_ = false;

    int tag_ = kInvalidTag;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorForPosition_ = false;

    bool visible_ = true;
    Color3B color_;
    Color3B displayedColor_;
    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;

    int localZ_ = 0;
    uint64_t orderOfArrival_ = 0;
    float globalZ_ = 0;
    bool globalZSet_ = false;

    bool running_ = false;
};

inline constexpr uint32_t kRepeatForever = 0xFFFFFFFFu;

}  // namespace lumi
