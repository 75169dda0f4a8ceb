/*
 * Turns touches and setter calls into a clamped value, shown by moving a thumb and cutting a
 * progress image. Changes of value_ go through applyValue, which clamps, stores, lays out and then
 * notifies, so the picture is up to date before the handler runs. Touch handlers get their value
 * from valueAt, while the setters pass one in directly. touchId_ holds the finger being followed,
 * or -1, and moves and ends of other fingers are ignored. initWithFiles must succeed first,
 * because layout and hit tests use the three sprites without checking them.
 */
#include "platform/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/input/Touch.hpp"

namespace lumi {

Slider* Slider::create(const std::string& track, const std::string& progress,
                       const std::string& thumb) {
    auto* slider = new Slider();
    if (!slider->initWithFiles(track, progress, thumb)) {
        slider->release();
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool Slider::initWithFiles(const std::string& track, const std::string& progress,
                           const std::string& thumb) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    // Missing files give empty sprites (logged by the texture cache): the slider still works.
    track_ = RefPtr<Sprite>(Sprite::create(track));
    progress_ = RefPtr<Sprite>(Sprite::create(progress));
    thumb_ = RefPtr<Sprite>(Sprite::create(thumb));
    if (!track_ || !progress_ || !thumb_) return false;

    Size size = track_->getContentSize();
    setContentSize(size);
    track_->setPosition(size.width / 2, size.height / 2);
    // Saved before layoutParts first narrows the texture rectangle. Later cuts start from this
    // full width, so shrinking and growing do not add up.
    progressRect_ = progress_->getTextureRect();
    // Anchored at its left edge, so the bar keeps its start while its width changes.
    progress_->setAnchorPoint({0, 0.5f});
    progress_->setPosition(0, size.height / 2);
    addChild(track_.get());
    addChild(progress_.get());
    addChild(thumb_.get());

    listener_ = RefPtr<EventListenerTouchOneByOne>(EventListenerTouchOneByOne::create());
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    // Cancelling only forgets the finger: the value stays where the last move put it, whereas
    // onTouchEnded still applies the final position.
    listener_->onTouchCancelled = [this](Touch*, Event*) { touchId_ = -1; };

    layoutParts();
    return true;
}

// --- Range and value ------------------------------------------------------------------------

namespace {
bool acceptable(float value, const char* what) {
    if (std::isfinite(value)) return true;
    logf("ui", "Slider: ignoring a %s that is not a finite number", what);
    return false;
}
}  // namespace

void Slider::setMinimumValue(float value) {
    if (!acceptable(value, "minimum")) return;
    min_ = allowedMin_ = value;
    // The new minimum wins over an old maximum: in a range of 0 to 1, setting 5 gives 5 to 6, and
    // a value of 0 is raised to 5 and reported.
    if (max_ <= min_) max_ = allowedMax_ = min_ + 1;
    applyValue(value_, false);
}

void Slider::setMaximumValue(float value) {
    if (!acceptable(value, "maximum")) return;
    max_ = allowedMax_ = value;
    if (max_ <= min_) min_ = allowedMin_ = max_ - 1;
    applyValue(value_, false);
}

void Slider::setMinimumAllowedValue(float value) {
    if (!acceptable(value, "minimum allowed value")) return;
    allowedMin_ = value;
    applyValue(value_, false);
}

void Slider::setMaximumAllowedValue(float value) {
    if (!acceptable(value, "maximum allowed value")) return;
    allowedMax_ = value;
    applyValue(value_, false);
}

void Slider::setValue(float value) {
    if (!acceptable(value, "value")) return;
    applyValue(value, true);
}

float Slider::clampToAllowed(float value) const {
    // Crossed limits resolve to the lower one: in a range of 0 to 1 with 0.8 to 0.3 allowed, lo
    // and hi both become 0.8. std::clamp is undefined if hi is below lo.
    float lo = std::max(min_, allowedMin_);
    float hi = std::max(lo, std::min(max_, allowedMax_));
    return std::clamp(value, lo, hi);
}

float Slider::valueAt(Vec2 local) const {
    float width = contentSize_.width;
    // With a width of 200 and a range of 10 to 20, x = 50 gives 12.5 and x = -30 gives 10. The
    // allowed range is applied later, by applyValue.
    float f = width > 0 ? std::clamp(local.x / width, 0.0f, 1.0f) : 0.0f;
    return min_ + f * (max_ - min_);
}

void Slider::applyValue(float value, bool always) {
    value = clampToAllowed(value);
    // Compared after clamping, so dragging on past the end of the allowed range does not notify
    // again.
    bool changed = value != value_;
    value_ = value;
    layoutParts();
    if ((!always && !changed) || !onValueChanged_) return;
    // The handler may remove the slider or replace itself.
    RefPtr<Node> keep(this);
    ValueChanged handler = onValueChanged_;
    handler(this, value_);
}

void Slider::layoutParts() {
    float span = max_ - min_;
    // A fraction of the full range, not the allowed one, so a restricted slider stops short of the
    // track's end. Value 12.5 in 10 to 20 gives 0.25: a quarter of the track and of the progress
    // image.
    float f = span > 0 ? std::clamp((value_ - min_) / span, 0.0f, 1.0f) : 0.0f;
    thumb_->setPosition(f * contentSize_.width, contentSize_.height / 2);
    if (progress_->getTexture())
        progress_->setTextureRect(Rect{
            progressRect_.origin, Size{f * progressRect_.size.width, progressRect_.size.height}});
}

// --- Touches --------------------------------------------------------------------------------

void Slider::onEnter() {
    Node::onEnter();
    touchId_ = -1;
    // Registered on entry: a cleanup (removal from a parent) unregisters a node's listeners.
    if (!listener_->getNode())
        Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                   this);
}

void Slider::onExit() {
    touchId_ = -1;
    Node::onExit();
}

bool Slider::hits(Vec2 local) const {
    // The track, widened to the thumb's height so that a thin track is easy to catch.
    float height = std::max(contentSize_.height, thumb_->getContentSize().height);
    // A track 10 high with a thumb 30 high gives a band from y = -10 to 20. The thumb's own box
    // adds the part that hangs over either end.
    Rect band{0, (contentSize_.height - height) / 2, contentSize_.width, height};
    return band.containsPoint(local) || thumb_->getBoundingBox().containsPoint(local);
}

bool Slider::onTouchBegan(Touch* touch) {
    if (!enabled_ || isTracking() || !isVisibleInTree()) return false;
    // Scaled to nothing (here or above) it cannot be seen, and a touch has no place on it.
    const AffineTransform toWorld = getNodeToWorldTransform();
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return false;
    Vec2 local = convertTouchToNodeSpace(touch);
    if (!hits(local)) return false;
    // Set before applyValue, so a handler run by this press already sees isTracking() as true;
    // onTouchEnded clears it first for the same reason.
    touchId_ = touch->getId();
    applyValue(valueAt(local), false);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    applyValue(valueAt(convertTouchToNodeSpace(touch)), false);
}

void Slider::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    applyValue(valueAt(convertTouchToNodeSpace(touch)), false);
}

}  // namespace lumi
