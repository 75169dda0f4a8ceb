/*
 * Turns an image, or a rectangle of one, into a textured quad. The factories go through build(),
 * and the init variants end in the three-argument initWithTexture(), which stores the texture and
 * passes the rectangle to setTextureRect(). That method keeps rect_, rectRotated_ and the content
 * size in step, also when the image is swapped later. draw() reads this state afresh on each call,
 * so a new image, flip or colour shows at the next draw.
 */
#include "platform/core/Sprite.hpp"

#include <utility>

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

Sprite::Sprite() {
    anchor_ = {0.5f, 0.5f};
}

// Shared by the factories: `init` receives the new sprite and reports success. On failure the only
// reference is dropped, which deletes the sprite; on success the pool takes it over, so callers
// must retain the sprite to keep it past the next drain.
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
    // Replaces the texture's path, which initWithTexture() stored, with the frame name. An unknown
    // name gives a null frame and so a null sprite.
    if (sprite) sprite->fileName_ = name;
    return sprite;
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect{}, false);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    bool ok = initWithTexture(texture, wholeRect(texture));
    // Set after initWithTexture(), which writes the texture's own path here. The requested name is
    // kept even when no texture was found.
    fileName_ = file;
    return ok;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    // Without a texture the requested rectangle is dropped, so the sprite has size 0.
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
    // The temporary retains the new texture before the old one is released, so setting the current
    // texture again never takes its count to zero.
    texture_ = RefPtr<Texture2D>(texture);
    if (texture) fileName_ = texture->getPath();
    setTextureRect(wholeRect(texture));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    rect_ = rect;
    rectRotated_ = rotated;
    // The size is that of the upright image even for a rotated rectangle; draw() swaps width and
    // height only for the texture lookup.
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = RefPtr<Texture2D>(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated());
}

void Sprite::setSpriteFrame(const std::string& name) {
    // An unknown name leaves both the image and fileName_ as they were.
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name)) {
        setSpriteFrame(frame);
        fileName_ = name;
    }
}

void Sprite::setProgramState(ProgramState* state) {
    programState_ = RefPtr<ProgramState>(state);
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& transform) {
    if (!texture_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    QuadCommand q;
    q.texture = texture_.get();
    float tw = float(texture_->getPixelsWide());
    float th = float(texture_->getPixelsHigh());
    // Texture coordinates with v = 0 at the image's top row. A rotated rectangle holds the image
    // turned 90 degrees clockwise: it is rect.height wide and rect.width high in the texture.
    float texW = rectRotated_ ? rect_.size.height : rect_.size.width;
    // For example, a rotated 30 x 40 rectangle at (10, 20) in a 100 x 200 texture covers 40 x 30
    // pixels there: u runs from 0.1 to 0.5 and v from 0.1 to 0.25.
    float texH = rectRotated_ ? rect_.size.width : rect_.size.height;
    float u0 = rect_.getMinX() / tw, u1 = (rect_.getMinX() + texW) / tw;
    float v0 = rect_.getMinY() / th, v1 = (rect_.getMinY() + texH) / th;
    struct UV {
        float u, v;
    };
    // The image's corners as shown: bottom-left, bottom-right, top-left, top-right.
    UV uv[4];
    if (rectRotated_) {
        // Turning clockwise took the image's left edge to the top and its top edge to the right.
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v0};
        uv[3] = {u1, v1};
    } else {
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u0, v0};
        uv[3] = {u1, v0};
    }
    // Flips swap corners as shown on screen, after rotation is resolved, so they work alike for
    // rotated and upright rectangles. With both set, each corner trades places with its diagonal
    // opposite.
    if (flippedX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flippedY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    // Positions come from contentSize_ but texture coordinates from rect_, so the image stretches
    // when the two sizes differ. The order must match uv[].
    Vec2 corners[4] = {{0, 0},
                       {contentSize_.width, 0},
                       {0, contentSize_.height},
                       {contentSize_.width, contentSize_.height}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        q.vertices[i] = {p.x, p.y, uv[i].u, uv[i].v};
    }
    Color3B c = getDisplayedColor();
    q.color = {c.r, c.g, c.b, getDisplayedOpacity()};
    q.globalZ = getEffectiveGlobalZOrder();
    q.programState = programState_.get();
    queue.addQuad(q);
}

}  // namespace lumi
