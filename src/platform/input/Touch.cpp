/*
 * Creates touches already autoreleased, so whoever keeps one must retain it.
 */
#include "platform/input/Touch.hpp"

namespace lumi {

Touch* Touch::create(int id, Vec2 location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

}  // namespace lumi
