#include "platform/core/Sprite.hpp"

#include "platform/render/ProgramState.hpp"
#include "platform/render/RenderQueue.hpp"
#include "platform/render/SpriteFrame.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"

namespace lumi {

namespace {

Rect wholeRect(const Texture2D* texture) {
    return texture ? Rect{0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())}
                   : Rect{};
}
}  // namespace

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

template <typename Init>
Sprite* Sprite::build(Init init) {
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return build([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& file) {
    return build([&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return build([&](Sprite* s) { return s->initWithFile(file, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return build([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return build([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return build([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite) sprite->fileName_ = name;
    return sprite;
}

bool Sprite::init() { return initWithTexture(nullptr, Rect{}, false); }

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    bool ok = initWithTexture(texture, wholeRect(texture));
    fileName_ = file;
    return ok;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    bool ok = initWithTexture(texture, texture ? rect : Rect{});
    fileName_ = file;
    return ok;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    return initWithTexture(texture, wholeRect(texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    anchor_ = {0.5f, 0.5f};
    texture_ = RefPtr<Texture2D>(texture);
    if (texture) fileName_ = texture->getPath();
    setTextureRect(rect, rotated);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    bool ok = initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated());
    return ok;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    texture_ = RefPtr<Texture2D>(texture);
    fileName_ = file;
    setTextureRect(wholeRect(texture));
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = RefPtr<Texture2D>(texture);
    if (texture) fileName_ = texture->getPath();
    setTextureRect(wholeRect(texture));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = RefPtr<Texture2D>(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated());
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name)) {
        setSpriteFrame(frame);
        fileName_ = name;
    }
}

void Sprite::setProgramState(ProgramState* state) { programState_ = RefPtr<ProgramState>(state); }

void Sprite::draw(RenderQueue& queue, const AffineTransform& transform) {
    if (!texture_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    QuadCommand q;
    q.texture = texture_.get();
    float tw = float(texture_->getPixelsWide());
    float th = float(texture_->getPixelsHigh());
    // Texture coordinates with v = 0 at the image's top row.
    float u0 = rect_.getMinX() / tw, u1 = rect_.getMaxX() / tw;
    float v0 = rect_.getMinY() / th, v1 = rect_.getMaxY() / th;
    if (rectRotated_) {
        u1 = (rect_.origin.x + rect_.size.height) / tw;
        v1 = (rect_.origin.y + rect_.size.width) / th;
    }
    float left = flippedX_ ? u1 : u0, right = flippedX_ ? u0 : u1;
    float top = flippedY_ ? v1 : v0, bottom = flippedY_ ? v0 : v1;
    Vec2 corners[4] = {{0, 0},
                       {contentSize_.width, 0},
                       {0, contentSize_.height},
                       {contentSize_.width, contentSize_.height}};
    float uv[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        q.vertices[i] = {p.x, p.y, uv[i][0], uv[i][1]};
    }
    Color3B c = getDisplayedColor();
    q.color = {c.r, c.g, c.b, getDisplayedOpacity()};
    q.globalZ = getEffectiveGlobalZOrder();
    q.programState = programState_.get();
    queue.addQuad(q);
}

}  // namespace lumi
