/*
 * Builds window-sized layers and colour-filled ones. The create functions allocate, initialise and
 * autorelease; colour layers go through initWithColor, which stores the colour as the node's own
 * colour and opacity, and draw turns these into one quad.
 */
#include "platform/core/Layer.hpp"

#include "platform/core/Stage.hpp"
#include "platform/render/RenderQueue.hpp"

namespace lumi {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        // A failed layer never reaches the autorelease pool, so the reference from new is dropped
        // here.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Stage::instance().getWinSize());
    return true;
}

LayerColor* LayerColor::create() {
    Size win = Stage::instance().getWinSize();
    return create(Color4B{0, 0, 0, 0}, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Stage::instance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    Size win = Stage::instance().getWinSize();
    return initWithColor(Color4B{0, 0, 0, 0}, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Has to follow Layer::init, which sets the window's size and would overwrite this one.
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(RenderQueue& queue, const AffineTransform& transform) {
    // Takes the displayed values at each draw, so colour or opacity changes made after init show
    // up.
    const Color3B c = getDisplayedColor();
    queue.addColorQuad(getContentSize(), {c.r, c.g, c.b, getDisplayedOpacity()},
                       getEffectiveGlobalZOrder(), transform);
}

}  // namespace lumi
