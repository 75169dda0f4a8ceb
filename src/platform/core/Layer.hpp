#pragma once

#include "platform/core/Node.hpp"

namespace lumi {

// A full-screen container; game scenes derive from it.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }

  protected:
    Layer() = default;
};

// A layer filled with one colour.
class LayerColor : public Layer {
  public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);
    const char* typeName() const override { return "LayerColor"; }

    // By default a colour layer is placed by its lower-left corner; this makes its anchor count.
    void setAnchorCountsForPosition(bool counts) { setIgnoreAnchorPointForPosition(!counts); }

    void draw(RenderQueue& queue, const AffineTransform& transform) override;

  protected:
    LayerColor() = default;
};

}  // namespace lumi
