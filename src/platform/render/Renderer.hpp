#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/Types.hpp"
#include "platform/render/FrameRenderer.hpp"
#include "platform/render/Matrix.hpp"
#include "platform/render/RenderQueue.hpp"
#include "platform/render/Texture2D.hpp"

namespace lumi {

class GLContext;
class GLProgram;
class ProgramState;

// Draws the stage's frames with GLES2. A frame: clear, the scene's render commands sorted stably
// by global z (tree order within one z), then the fade on top. The design resolution is stretched
// over the whole framebuffer (exact fit).
//
// Quads are batched: consecutive quads with the same texture, program and blend mode go out in one
// draw call. A quad with a program state of its own is always a call of its own, and a custom
// command ends the batch before it, so clip state set by custom commands never leaks across a
// batch. Colours are premultiplied throughout. A batch whose quads all put their texels one to one
// on whole pixels samples its texture nearest (the same pixels, cheaper), any other linearly.
//
// The context must outlive the renderer; the host swaps buffers after the stage's frame.
class Renderer : public FrameRenderer {
  public:
    explicit Renderer(GLContext& context);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void drawFrame(const FrameView& view) override;
    // Visits the scene and makes its pictures ready as drawing would, without drawing; frames
    // whose statistics are traced are drawn in full.
    void skipFrame(const FrameView& view) override;

    // Draws a queue into the framebuffer that is bound, with the viewport as it is. A custom
    // command may call it again to draw into another target (bind it, set the viewport, draw,
    // restore both).
    void drawQueue(const RenderQueue& queue, const Mat4& projection);
    // From a custom command: draws a queue with the projection in use, only inside `box` (in the
    // space that projection maps) and inside the clip around it (a scroll view's content).
    void drawQueueInside(const RenderQueue& queue, const Rect& box);

    struct FrameStats {
        int drawCalls = 0;
        int quads = 0;
    };
    // Counts of the last drawFrame, render-target work done inside it included.
    const FrameStats& lastFrameStats() const { return lastStats_; }
    // Writes a trace "draw" event for each frame while on.
    void setTraceStats(bool on) { traceStats_ = on; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }

    GLContext& getContext() const { return context_; }

    // The renderer whose drawQueue runs on this thread (custom commands use it to draw nested
    // queues), or null outside drawing.
    static Renderer* active();
    // A renderer for the current context: the active one, else one made for that context, else
    // one the engine makes and keeps for it. Null when no context is current. Lets render
    // textures draw outside a frame (scene setup).
    static Renderer* forCurrentContext();
    // The projection of the innermost drawQueue running (identity outside drawing).
    const Mat4& currentProjection() const { return projection_; }

    // Clip state of the target being drawn, kept by clipping nodes (stencil levels, one bit per
    // level) and scroll views (scissor boxes, each the intersection with the one outside it).
    // A render target switch saves it, starts from none and restores it afterwards.
    struct ScissorBox {
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct ClipState {
        int stencilDepth = 0;
        std::vector<ScissorBox> scissors;
    };
    ClipState& clipState() { return clip_; }
    // Sets GL's stencil and scissor tests to match `clip` (after a target switch).
    static void applyClipState(const ClipState& clip);

  private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Item {
        GLProgram* program = nullptr;
        ProgramState* state = nullptr;
        uint32_t texture = 0;
        Texture2D* source = nullptr;  // the picture behind `texture`
        TextureFilter filter = TextureFilter::Linear;
        BlendMode blend = BlendMode::Premultiplied;
        uint32_t firstQuad = 0;
        uint32_t quadCount = 0;
        const std::function<void()>* custom = nullptr;
    };
    // One level of drawQueue; nested calls from custom commands use the next one.
    struct Pass {
        std::vector<const RenderQueue::Command*> order;
        std::vector<Vertex> vertices;
        std::vector<Item> items;
        uint32_t vertexBuffer = 0;
    };

    bool prepareResources();
    void build(Pass& pass, const RenderQueue& queue);
    void execute(Pass& pass, uint64_t projectionSerial, const Mat4& projection);
    void bindPassBuffers(const Pass& pass);
    void invalidateState();

    GLContext& context_;
    bool resourcesReady_ = false;
    bool resourcesFailed_ = false;
    RefPtr<GLProgram> spriteProgram_;
    RefPtr<GLProgram> colorProgram_;
    uint32_t indexBuffer_ = 0;
    std::deque<Pass> passes_;
    size_t depth_ = 0;

    GLProgram* boundProgram_ = nullptr;
    uint32_t boundTexture_ = 0;
    int boundBlend_ = -1;

    RenderQueue frameQueue_;
    RenderQueue overlayQueue_;
    Mat4 projection_;
    ClipState clip_;
    Color4F clearColor_{0, 0, 0, 1};
    FrameStats stats_;
    FrameStats lastStats_;
    bool traceStats_ = false;
};

}  // namespace lumi
