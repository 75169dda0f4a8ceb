#pragma once

#include <map>
#include <string>

#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"

namespace lumi {

class Texture2D;

// A rectangle of a texture, possibly stored rotated by 90 degrees.
class SpriteFrame : public RefCounted {
  public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }

  private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
};

// Frames by name; every image the texture cache can load is also a frame of its own name.
class SpriteFrameCache {
  public:
    static SpriteFrameCache& instance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when neither a named frame nor a loadable image has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

  private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace lumi
