/*
 * Tracks one finger by its id, where it started, where it was before the last move and where it is
 * now.
 */
#pragma once

#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"

namespace lumi {

// One finger. Locations are design points, origin bottom-left.
class Touch : public RefCounted {
  public:
    static Touch* create(int id, Vec2 location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Call once per event: each call makes the current location the previous one. Moving from (10,
    // 10) to (14, 12) makes getDelta() (4, 2).
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    Touch(int id, Vec2 location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace lumi
