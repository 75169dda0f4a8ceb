#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lumi {

// Intrusive reference count. A new object starts with one reference, owned by whoever called
// `new`; `create()` functions hand that reference to the autorelease pool, which drops it at the
// end of the frame unless somebody retained the object meanwhile.
class RefCounted {
  public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() {
        assert(refs_ > 0);
        ++refs_;
    }
    void release();
    RefCounted* autorelease();
    uint32_t getReferenceCount() const { return refs_; }

  protected:
    RefCounted() = default;
    virtual ~RefCounted();

  private:
    uint32_t refs_ = 1;
};

// Owning pointer: retains on copy or assignment, releases when it lets go.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }

    // Takes over a reference the caller already holds (no retain).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    T* p_ = nullptr;
};

// Hands a new object to the pool and returns it, for one-line create() functions.
template <typename T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Holds autoreleased objects until the end of the current frame.
class AutoreleasePool {
  public:
    static AutoreleasePool& instance();

    void add(RefCounted* object) { objects_.push_back(object); }
    // Releases everything added so far; objects added while draining wait for the next drain.
    void drain();
    bool contains(const RefCounted* object) const;
    size_t size() const { return objects_.size(); }

  private:
    std::vector<RefCounted*> objects_;
};

}  // namespace lumi
