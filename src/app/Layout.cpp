#include "app/Layout.hpp"

#include <cstdio>

#include "app/Globals.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/Random.hpp"

namespace layout {

using namespace lumi;

float rx() {
    float w = screenSize.width, h = screenSize.height;
    return w / (h > w ? 768.0f : 1024.0f);
}

float ry() {
    float w = screenSize.width, h = screenSize.height;
    return h / (h > w ? 1024.0f : 768.0f);
}

float scale() {
    return (rx() + ry()) / 2;
}

Vec2 point(float x, float y) {
    return {x * rx(), y * ry()};
}

Action* pressBounce() {
    return Sequence::create(ScaleTo::create(0.2f, 0.9f * rx(), 0.9f * ry()),
                            ScaleTo::create(0.2f, rx(), ry()));
}

void park(Node* node) {
    uint32_t r1 = Random::instance().next32();
    uint32_t r2 = Random::instance().next32();
    node->setPosition(float(9000 + r1 % 1000), float(9000 + r2 % 1000));
}

Action* pulse(float baseScale, float factor) {
    return Repeat::create(Sequence::create(ScaleTo::create(0.3f, baseScale * factor),
                                           ScaleTo::create(0.3f, baseScale)),
                          kRepeatForever);
}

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
