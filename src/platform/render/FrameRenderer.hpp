#pragma once

#include "platform/core/Types.hpp"

namespace lumi {

class RenderQueue;

// What a frame shows: the scene graph's root (a scene), which puts its render commands into the
// frame's queue. Drawing knows it only through this.
class FrameContent {
  public:
    virtual void visitFrame(RenderQueue& queue) = 0;

  protected:
    ~FrameContent() = default;
};

// What a frame draws, in design points: its content, the black of a fade on top of it (0 = none,
// 1 = black), and the host's overlay over both.
struct FrameView {
    FrameContent* scene = nullptr;
    Size design;
    float fadeBlack = 0;
    Color3B fadeColor = Color3B::black();
    FrameContent* overlay = nullptr;
};

// Draws frames; installed by the host that owns a GL context. Without one, frames are not drawn.
class FrameRenderer {
  public:
    virtual ~FrameRenderer() = default;
    virtual void drawFrame(const FrameView& view) = 0;
    // A frame nobody reads: everything drawing would do to the scene and its pictures happens
    // (the visit, pictures made ready), but nothing is rasterised.
    virtual void skipFrame(const FrameView& view) { (void)view; }
};

}  // namespace lumi
