/*
 * Turns design coordinates into screen ones and builds placement, button reactions and touch tests
 * on them. The ratios are worked out from `screenSize` on each call, so it must be set before a
 * scene is laid out; nodes already placed keep the scale and position they got.
 */
#include "app/Layout.hpp"

#include <cmath>
#include <cstdio>

#include "app/Globals.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"

namespace layout {

using namespace lumi;

// The taller side picks the design: 768 wide for portrait, 1024 otherwise, a square screen
// included. A 1536 x 2048 screen gives 1536 / 768 = 2.
float rx() {
    float w = screenSize.width, h = screenSize.height;
    return w / (h > w ? 768.0f : 1024.0f);
}

float ry() {
    float w = screenSize.width, h = screenSize.height;
    return h / (h > w ? 1024.0f : 768.0f);
}

// One factor for both axes, so pictures keep their proportions: ratios of 1.5 and 2 give 1.75.
float scale() {
    return (rx() + ry()) / 2;
}

Vec2 point(float x, float y) {
    return {x * rx(), y * ry()};
}

Vec2 point(Vec2 design) {
    return point(design.x, design.y);
}

void place(Node* node, Vec2 at) {
    node->setScale(rx(), ry());
    node->setPosition(point(at));
}

Sprite* addPicture(Node* parent, const std::string& image, Vec2 at, int z) {
    Sprite* sprite = Sprite::create(image);
    place(sprite, at);
    parent->addChild(sprite, z);
    return sprite;
}

// ScaleTo goes to absolute values, so the node ends at (rx, ry) whatever scale it had before. This
// suits nodes set by place().
Action* pressBounce() {
    return Sequence::create(ScaleTo::create(0.2f, 0.9f * rx(), 0.9f * ry()),
                            ScaleTo::create(0.2f, rx(), ry()));
}

Action* jelly(float stepSeconds) {
    return Sequence::create({ScaleTo::create(stepSeconds, 0.9f * rx(), ry()),
                             ScaleTo::create(stepSeconds, rx(), 0.9f * ry()),
                             ScaleTo::create(stepSeconds, scale())});
}

// Each coordinate falls in 9000 to 9999; a draw of 2345 gives 9345.
Vec2 parkedPoint(uint32_t r1, uint32_t r2) {
    return {float(9000 + r1 % 1000), float(9000 + r2 % 1000)};
}

// Two separate statements fix which draw becomes x. As arguments of one call they could be
// evaluated in either order, and a seeded run could differ between compilers.
Vec2 parkedPoint() {
    const uint32_t r1 = Random::instance().next32();
    const uint32_t r2 = Random::instance().next32();
    return parkedPoint(r1, r2);
}

void park(Node* node) {
    node->setPosition(parkedPoint());
}

// Never finishes, so idle() stays false for a node that runs it until the action is stopped.
Action* pulse(float baseScale, float factor) {
    return Repeat::create(Sequence::create(ScaleTo::create(0.3f, baseScale * factor),
                                           ScaleTo::create(0.3f, baseScale)),
                          kRepeatForever);
}

// The cast is unchecked and relies on pulse() building a finite-time type. The pulse has to stay
// last, since a step after an endless one would never run.
Action* pulseAfter(float delay, float baseScale, float factor) {
    return Sequence::create(DelayTime::create(delay),
                            static_cast<FiniteTimeAction*>(pulse(baseScale, factor)));
}

ParticleSystem* completionBurst(const char* plist) {
    ParticleSystem* burst = ParticleSystem::create(plist);
    burst->setPosition(point(384, 512));
    burst->setScale(scale());
    burst->stopSystem();
    burst->setGlobalZOrder(2000);
    return burst;
}

bool idle(const Node* node) {
    return node->getNumberOfRunningActions() == 0;
}

bool hits(const Node* node, Vec2 point) {
    return node->getBoundingBox().containsPoint(point);
}

bool overlaps(const Node* a, const Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

// `touches` must not be empty: back() of an empty vector is undefined.
Vec2 lastTouchIn(const Node* layer, const std::vector<Touch*>& touches) {
    return layer->convertToNodeSpace(touches.back()->getLocation());
}

// Bringing the touch into the node's own space lets the plain content size serve at any scale,
// while hits() expects a point in the parent's space.
bool touchHits(const Node* node, const Touch* touch) {
    const Vec2 local = node->convertTouchToNodeSpace(touch);
    const Size size = node->getContentSize();
    return Rect{0, 0, size.width, size.height}.containsPoint(local);
}

// The limit itself counts as a drag: from (0, 0) to (6, 8) is exactly 10, so no tap.
bool isTap(Vec2 down, Vec2 up) {
    return std::hypot(down.x - up.x, down.y - up.y) < kTapSlop;
}

// The pattern must take exactly one int. A result longer than 255 characters is cut off.
std::string format(const char* pattern, int value) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::string format(const char* pattern, int a, int b) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

}  // namespace layout
