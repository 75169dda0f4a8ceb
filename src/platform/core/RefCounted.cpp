/*
 * Deletes objects when their last reference goes, and puts off that release for pooled objects
 * until the pool is drained.
 */
#include "platform/core/RefCounted.hpp"

#include <algorithm>

namespace lumi {

RefCounted::~RefCounted() = default;

void RefCounted::release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
}

RefCounted* RefCounted::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<RefCounted*> objects;
    // Emptying objects_ first matters because a destructor run by release() may autorelease, which
    // would otherwise grow the vector being iterated.
    objects.swap(objects_);
    for (RefCounted* object : objects)
        object->release();
}

bool AutoreleasePool::contains(const RefCounted* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace lumi
