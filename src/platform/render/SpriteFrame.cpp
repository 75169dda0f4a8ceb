/*
 * Makes frames that share ownership of their texture and looks them up by name, falling back to
 * the texture cache for whole images.
 */
#include "platform/render/SpriteFrame.hpp"

#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"

namespace lumi {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->texture_ = RefPtr<Texture2D>(texture);
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->autorelease();
    return frame;
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = RefPtr<SpriteFrame>(frame);
}

// A named frame wins over an image of the same name. A frame made from an image covers all of it
// and is not stored in frames_, so each such call returns a new autoreleased object that the
// caller must retain to keep.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (auto it = frames_.find(name); it != frames_.end()) return it->second.get();
    Texture2D* texture = TextureCache::instance().addImage(name);
    if (!texture) return nullptr;
    SpriteFrame* frame = SpriteFrame::create(
        texture, Rect{0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())});
    return frame;
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
}

}  // namespace lumi
