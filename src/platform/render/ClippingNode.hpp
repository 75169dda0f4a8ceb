#pragma once

#include "platform/core/Node.hpp"

namespace lumi {

// Draws its children only where its stencil node covers (or, inverted, only where it does not).
//
// The stencil is retained by the clipping node but is not a child: it is drawn into the stencil
// buffer only, with the clipping node's transform as its parent transform. With an alpha
// threshold of 1 or more every quad of the stencil counts whole; below 1, only stencil texels
// whose alpha is above the threshold count (untextured quads: their colour's alpha). Without a
// stencil, or with an invisible one, the children are not drawn (inverted: drawn unclipped).
//
// The whole subtree is drawn as one unit at the clipping node's effective global z: children
// are sorted by global z among themselves, but a child with a higher global z than the clipping
// node does not rise above nodes outside it. This keeps every child inside the clip.
//
// Clipping nodes nest (eight levels, one stencil bit each); a level writes its stencil only
// where every level around it lets drawing through. Deeper nesting draws unclipped, logged once.
class ClippingNode : public Node {
  public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    const char* typeName() const override { return "ClippingNode"; }

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(RenderQueue& queue, const AffineTransform& parentTransform) override;

  protected:
    ClippingNode() = default;
    ~ClippingNode() override;

    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace lumi
