#include "platform/render/Renderer.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/Log.hpp"
#include "platform/render/GLContext.hpp"
#include "platform/render/GLProgram.hpp"
#include "platform/render/ProgramState.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi {

namespace {

// 16-bit indices address 65536 vertices: 16384 quads.
constexpr uint32_t kMaxQuadsPerBatch = 16384;

// Every projection upload gets a new serial, so a program knows whether it holds the one in use.
uint64_t nextProjectionSerial = 1;

GLProgram* engineProgram(const char* name, const char* fragment) {
    GLProgramCache& cache = GLProgramCache::instance();
    GLProgram* program = cache.getProgram(name);
    if (!program) {
        program = GLProgram::createWithSource(shader::kSpriteVertex, fragment);
        cache.addProgram(program, name);
    }
    return program;
}

// Only the loop thread draws; the pointer marks the renderer inside drawQueue.
Renderer* activeRenderer = nullptr;

std::vector<Renderer*>& liveRenderers() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

uint8_t premultiply(uint8_t c, uint8_t a) {
    unsigned t = unsigned(c) * a + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// True when the quad can cover a pixel: some area, and not wholly beyond one side of the target
// (clip space [-1, 1] under `projection`). Others are never drawn, so their pictures are never
// decoded for them.
bool coversPixels(const QuadCommand& q, const Mat4& projection) {
    const QuadVertex* v = q.vertices;
    auto twiceArea = [](const QuadVertex& a, const QuadVertex& b, const QuadVertex& c) {
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    };
    if (twiceArea(v[0], v[1], v[2]) == 0 && twiceArea(v[2], v[1], v[3]) == 0) return false;
    const float* m = projection.m;
    bool left = true, right = true, below = true, above = true;
    for (int i = 0; i < 4; ++i) {
        float x = m[0] * v[i].x + m[4] * v[i].y + m[12];
        float y = m[1] * v[i].x + m[5] * v[i].y + m[13];
        left = left && x < -1;
        right = right && x > 1;
        below = below && y < -1;
        above = above && y > 1;
    }
    return !(left || right || below || above);
}

bool isDrawn(const QuadCommand& q, const Mat4& projection) {
    return (q.color.a != 0 || q.blend == BlendMode::Opaque) && coversPixels(q, projection);
}

bool nearWhole(double v) {
    // A linear sample this far off a texel centre gives the neighbour under 1/4096 of its weight,
    // which no 8-bit channel shows; float rounding of the corners stays well below it.
    return std::fabs(v - std::round(v)) < 1.0 / 4096;
}

// True when the quad puts each texel of `texture` on exactly one pixel of the target: an upright
// or quarter-turned rectangle on the pixel grid after `projection` and the viewport `viewport`
// (x, y, width, height), one texel per pixel, texel edges on pixel edges. Every pixel centre then
// samples a texel centre, where linear filtering returns the texel itself, so nearest filtering
// (cheaper to rasterise) draws the same pixels.
bool mapsTexelsOntoPixels(const QuadCommand& q, const Texture2D& texture, const Mat4& projection,
                          const int viewport[4]) {
    const float* m = projection.m;
    if (m[3] != 0 || m[7] != 0 || m[15] != 1) return false;
    int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    if (tw <= 0 || th <= 0) return false;
    double px[4], py[4], s[4], t[4];
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& v = q.vertices[i];
        double cx = double(m[0]) * v.x + double(m[4]) * v.y + m[12];
        double cy = double(m[1]) * v.x + double(m[5]) * v.y + m[13];
        px[i] = (cx + 1) * 0.5 * viewport[2] + viewport[0];
        py[i] = (cy + 1) * 0.5 * viewport[3] + viewport[1];
        s[i] = double(v.u) * tw;
        t[i] = double(v.v) * th;
        if (!nearWhole(px[i]) || !nearWhole(py[i]) || !nearWhole(s[i]) || !nearWhole(t[i]))
            return false;
    }
    // From the first corner along its two edges (the fourth corner completes the rectangle), in
    // the target and in the picture.
    auto whole = [](double v) { return long(std::lround(v)); };
    long ax = whole(px[1] - px[0]), ay = whole(py[1] - py[0]);
    long bx = whole(px[2] - px[0]), by = whole(py[2] - py[0]);
    long as = whole(s[1] - s[0]), at = whole(t[1] - t[0]);
    long bs = whole(s[2] - s[0]), bt = whole(t[2] - t[0]);
    if (whole(px[3] - px[0]) != ax + bx || whole(py[3] - py[0]) != ay + by ||
        whole(s[3] - s[0]) != as + bs || whole(t[3] - t[0]) != at + bt)
        return false;
    bool upright = (ay == 0 && bx == 0) || (ax == 0 && by == 0);
    if (!upright) return false;
    long lengthA = std::labs(ax + ay), lengthB = std::labs(bx + by);
    // Each edge runs along one axis of the picture over as many texels as pixels, the two edges
    // along different axes.
    bool aAlongS = at == 0 && std::labs(as) == lengthA;
    bool aAlongT = as == 0 && std::labs(at) == lengthA;
    bool bAlongS = bt == 0 && std::labs(bs) == lengthB;
    bool bAlongT = bs == 0 && std::labs(bt) == lengthB;
    return lengthA > 0 && lengthB > 0 && ((aAlongS && bAlongT) || (aAlongT && bAlongS));
}

}  // namespace

Renderer::Renderer(GLContext& context) : context_(context) {
    liveRenderers().push_back(this);
}

Renderer::~Renderer() {
    auto& live = liveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (activeRenderer == this) activeRenderer = nullptr;
    if (!resourcesReady_ || GLContext::current() != &context_) return;
    for (Pass& pass : passes_)
        if (pass.vertexBuffer) glDeleteBuffers(1, &pass.vertexBuffer);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

Renderer* Renderer::active() {
    return activeRenderer;
}

Renderer* Renderer::forCurrentContext() {
    GLContext* context = GLContext::current();
    if (!context) return nullptr;
    if (activeRenderer && &activeRenderer->context_ == context) return activeRenderer;
    for (Renderer* r : liveRenderers())
        if (&r->context_ == context) return r;
    // Kept for the life of the process: contexts are few, and a renderer of a context that has
    // gone is never picked again (the lookup above matches live contexts only).
    return new Renderer(*context);
}

namespace {

// `box` (in the space the projection maps) in window pixels of the current viewport.
Renderer::ScissorBox scissorFor(const Rect& box, const Mat4& projection) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto toWindow = [&](float x, float y) {
        const float* m = projection.m;
        float cx = m[0] * x + m[4] * y + m[12];
        float cy = m[1] * x + m[5] * y + m[13];
        return Vec2{float(viewport[0]) + (cx + 1) * 0.5f * float(viewport[2]),
                    float(viewport[1]) + (cy + 1) * 0.5f * float(viewport[3])};
    };
    Vec2 a = toWindow(box.getMinX(), box.getMinY());
    Vec2 b = toWindow(box.getMaxX(), box.getMaxY());
    int x0 = int(std::lround(std::min(a.x, b.x))), x1 = int(std::lround(std::max(a.x, b.x)));
    int y0 = int(std::lround(std::min(a.y, b.y))), y1 = int(std::lround(std::max(a.y, b.y)));
    return {x0, y0, x1 - x0, y1 - y0};
}

Renderer::ScissorBox intersect(const Renderer::ScissorBox& a, const Renderer::ScissorBox& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void Renderer::drawQueueInside(const RenderQueue& queue, const Rect& box) {
    ScissorBox scissor = scissorFor(box, projection_);
    if (!clip_.scissors.empty()) scissor = intersect(scissor, clip_.scissors.back());
    clip_.scissors.push_back(scissor);
    applyClipState(clip_);
    drawQueue(queue, projection_);
    clip_.scissors.pop_back();
    applyClipState(clip_);
}

void Renderer::applyClipState(const ClipState& clip) {
    if (clip.stencilDepth > 0) {
        GLuint mask = (1u << clip.stencilDepth) - 1;
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, GLint(mask), mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    if (!clip.scissors.empty()) {
        const ScissorBox& box = clip.scissors.back();
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.width, box.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

bool Renderer::prepareResources() {
    if (resourcesReady_) return true;
    if (resourcesFailed_ || GLContext::current() != &context_) return false;
    spriteProgram_ =
        RefPtr<GLProgram>(engineProgram(shader::kSpriteProgramName, shader::kSpriteFragment));
    colorProgram_ =
        RefPtr<GLProgram>(engineProgram(shader::kColorProgramName, shader::kColorFragment));
    if (!spriteProgram_->prepare() || !colorProgram_->prepare()) {
        logError("gl", "the engine's own shaders do not compile; nothing can be drawn");
        resourcesFailed_ = true;
        return false;
    }
    std::vector<uint16_t> indices(size_t(kMaxQuadsPerBatch) * 6);
    for (uint32_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        // Corners are bottom-left, bottom-right, top-left, top-right.
        uint16_t base = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[size_t(q) * 6];
        i[0] = base;
        i[1] = base + 1;
        i[2] = base + 2;
        i[3] = base + 2;
        i[4] = base + 1;
        i[5] = base + 3;
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    resourcesReady_ = true;
    return true;
}

void Renderer::drawFrame(const FrameView& view) {
    if (!context_.makeCurrent() || !prepareResources()) return;
    stats_ = {};
    clip_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, context_.getDefaultFramebuffer());
    // The clear covers the bars around the picture too; drawing keeps to the picture.
    const GLContext::Picture picture = context_.getPicture();
    glViewport(picture.x, picture.y, picture.width, picture.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);

    const Size design = view.design;
    Mat4 projection = Mat4::ortho(0, design.width, 0, design.height);
    if (view.scene) view.scene->visitFrame(frameQueue_);
    // Depth is never tested, and the stencil only matters to clipping, which runs as custom
    // work: a frame without any clears colour alone (a stencil clear costs llvmpipe as much
    // again as the colour clear).
    bool custom = std::any_of(frameQueue_.commands().begin(), frameQueue_.commands().end(),
                              [](const RenderQueue::Command& c) { return !c.isQuad; });
    context_.setStencilNeeded(custom);
    glClear(GL_COLOR_BUFFER_BIT | (custom ? GL_STENCIL_BUFFER_BIT : 0));
    if (view.scene) {
        drawQueue(frameQueue_, projection);
        frameQueue_.clear();
    }
    if (view.fadeBlack > 0) {
        QuadCommand fade;
        fade.vertices[0] = {0, 0, 0, 0};
        fade.vertices[1] = {design.width, 0, 0, 0};
        fade.vertices[2] = {0, design.height, 0, 0};
        fade.vertices[3] = {design.width, design.height, 0, 0};
        float black = std::min(view.fadeBlack, 1.0f);
        fade.color = {view.fadeColor.r, view.fadeColor.g, view.fadeColor.b,
                      static_cast<uint8_t>(std::lround(black * 255))};
        overlayQueue_.addQuad(fade);
        drawQueue(overlayQueue_, projection);
        overlayQueue_.clear();
    }
    if (view.overlay) {
        view.overlay->visitFrame(overlayQueue_);
        drawQueue(overlayQueue_, projection);
        overlayQueue_.clear();
    }
    lastStats_ = stats_;
    if (traceStats_) Trace::instance().draw(stats_.drawCalls, stats_.quads);
}

void Renderer::skipFrame(const FrameView& view) {
    if (traceStats_) {
        drawFrame(view);
        return;
    }
    if (!view.scene || !context_.makeCurrent() || !prepareResources()) return;
    view.scene->visitFrame(frameQueue_);
    // Pictures are decoded when first shown, whether or not that frame is rasterised, so what
    // they show and what their loading logs does not depend on which frames are read.
    Mat4 projection = Mat4::ortho(0, view.design.width, 0, view.design.height);
    for (const RenderQueue::Command& c : frameQueue_.commands())
        if (c.isQuad && c.quad.texture && isDrawn(c.quad, projection))
            c.quad.texture->prepareForDrawing();
    frameQueue_.clear();
    invalidateState();
}

void Renderer::drawQueue(const RenderQueue& queue, const Mat4& projection) {
    if (queue.commands().empty() || !context_.makeCurrent() || !prepareResources()) return;
    if (depth_ == passes_.size()) passes_.emplace_back();
    Pass& pass = passes_[depth_];
    ++depth_;
    Renderer* outerActive = activeRenderer;
    Mat4 outerProjection = projection_;
    activeRenderer = this;
    projection_ = projection;
    build(pass, queue);
    execute(pass, nextProjectionSerial++, projection);
    projection_ = outerProjection;
    activeRenderer = outerActive;
    --depth_;
    pass.order.clear();
    pass.items.clear();
    pass.vertices.clear();
    // The caller (a custom command one level up) continues with state this pass changed.
    invalidateState();
}

void Renderer::build(Pass& pass, const RenderQueue& queue) {
    const auto& commands = queue.commands();
    pass.order.clear();
    pass.order.reserve(commands.size());
    for (const auto& c : commands)
        pass.order.push_back(&c);
    auto byZ = [](const RenderQueue::Command* a, const RenderQueue::Command* b) {
        return a->globalZ < b->globalZ;
    };
    if (!std::is_sorted(pass.order.begin(), pass.order.end(), byZ))
        std::stable_sort(pass.order.begin(), pass.order.end(), byZ);

    pass.items.clear();
    pass.vertices.clear();
    // The target's pixel grid, for choosing each batch's texture filter.
    int viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    uint32_t quads = 0;
    for (const RenderQueue::Command* c : pass.order) {
        if (!c->isQuad) {
            Item item;
            item.custom = &c->custom;
            pass.items.push_back(item);
            continue;
        }
        const QuadCommand& q = c->quad;
        if (!isDrawn(q, projection_)) continue;
        uint32_t texture = 0;
        if (q.texture) {
            texture = q.texture->prepareForDrawing();
            if (!texture) continue;
        }
        GLProgram* program = q.programState ? q.programState->getProgram()
                             : q.texture    ? spriteProgram_.get()
                                            : colorProgram_.get();
        if (!program->prepare()) continue;
        // Blending an opaque source changes nothing but costs fill rate; skipping it makes the
        // full-screen backgrounds cheap.
        BlendMode blend = q.blend;
        if (blend == BlendMode::Premultiplied && q.color.a == 255 && !q.programState &&
            (!q.texture || q.texture->isOpaque())) {
            blend = BlendMode::Opaque;
        }

        // A program of the node's own may sample anywhere, so only the engine's sprite program
        // samples nearest; a batch does when all its quads allow it.
        TextureFilter filter = TextureFilter::Linear;
        if (q.texture && !q.programState &&
            mapsTexelsOntoPixels(q, *q.texture, projection_, viewport))
            filter = TextureFilter::Nearest;

        Item* last = pass.items.empty() ? nullptr : &pass.items.back();
        bool joins = last && !last->custom && !last->state && !q.programState &&
                     last->program == program && last->texture == texture && last->blend == blend &&
                     last->quadCount < kMaxQuadsPerBatch;
        if (joins) {
            ++last->quadCount;
            if (filter == TextureFilter::Linear) last->filter = TextureFilter::Linear;
        } else {
            Item item;
            item.program = program;
            item.state = q.programState;
            item.texture = texture;
            item.source = q.texture;
            item.filter = filter;
            item.blend = blend;
            item.firstQuad = quads;
            item.quadCount = 1;
            pass.items.push_back(item);
        }
        ++quads;
        uint8_t a = q.color.a;
        Vertex v{};
        v.r = premultiply(q.color.r, a);
        v.g = premultiply(q.color.g, a);
        v.b = premultiply(q.color.b, a);
        v.a = a;
        for (const QuadVertex& corner : q.vertices) {
            v.x = corner.x;
            v.y = corner.y;
            v.u = corner.u;
            v.v = corner.v;
            pass.vertices.push_back(v);
        }
    }
    // Uploads and program links above may have changed bindings.
    invalidateState();
}

void Renderer::bindPassBuffers(const Pass& pass) {
    glBindBuffer(GL_ARRAY_BUFFER, pass.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(shader::kPositionLocation);
    glEnableVertexAttribArray(shader::kTexCoordLocation);
    glEnableVertexAttribArray(shader::kColorLocation);
}

void Renderer::execute(Pass& pass, uint64_t projectionSerial, const Mat4& projection) {
    if (!pass.vertices.empty()) {
        if (!pass.vertexBuffer) glGenBuffers(1, &pass.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, pass.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pass.vertices.size() * sizeof(Vertex)),
                     pass.vertices.data(), GL_STREAM_DRAW);
    }
    bool buffersBound = false;
    for (const Item& item : pass.items) {
        if (item.custom) {
            if (*item.custom) (*item.custom)();
            // The work may have drawn with its own programs and buffers, or nested a pass
            // that uploaded another projection.
            invalidateState();
            buffersBound = false;
            projectionSerial = nextProjectionSerial++;
            continue;
        }
        if (!buffersBound) {
            bindPassBuffers(pass);
            buffersBound = true;
        }
        if (boundProgram_ != item.program) {
            if (!item.program->use()) continue;
            boundProgram_ = item.program;
        }
        if (item.program->getProjectionSerial() != projectionSerial) {
            item.program->setUniformMat4(item.program->getUniformLocation(shader::kMVPMatrix),
                                         projection.m);
            item.program->setProjectionSerial(projectionSerial);
        }
        if (item.state) item.state->apply();
        // A filter change binds again: the program state's callbacks may have left another unit
        // active.
        bool filterChanges = item.source && item.source->filterDiffers(item.filter);
        if (boundTexture_ != item.texture || filterChanges) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, item.texture);
            boundTexture_ = item.texture;
        }
        if (filterChanges) item.source->applyFilter(item.filter);
        if (boundBlend_ != int(item.blend)) {
            switch (item.blend) {
                case BlendMode::Premultiplied:
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case BlendMode::Additive:
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_ONE, GL_ONE);
                    break;
                case BlendMode::Opaque:
                    glDisable(GL_BLEND);
                    break;
            }
            boundBlend_ = int(item.blend);
        }
        auto base = static_cast<uintptr_t>(item.firstQuad) * 4 * sizeof(Vertex);
        glVertexAttribPointer(shader::kPositionLocation, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
        glVertexAttribPointer(shader::kTexCoordLocation, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
        glVertexAttribPointer(shader::kColorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, r)));
        glDrawElements(GL_TRIANGLES, GLsizei(item.quadCount * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
        stats_.quads += int(item.quadCount);
    }
}

void Renderer::invalidateState() {
    boundProgram_ = nullptr;
    boundTexture_ = ~0u;
    boundBlend_ = -1;
}

}  // namespace lumi
