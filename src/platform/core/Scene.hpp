#pragma once

#include "platform/core/Node.hpp"
#include "platform/render/FrameRenderer.hpp"

namespace lumi {

// The root of a running tree: the design size, positioned by its lower-left corner, scaled and
// turned about its centre. What a frame shows.
class Scene : public Node, public FrameContent {
  public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
    void visitFrame(RenderQueue& queue) override { visit(queue, AffineTransform::identity()); }

  protected:
    Scene() = default;
};

}  // namespace lumi
