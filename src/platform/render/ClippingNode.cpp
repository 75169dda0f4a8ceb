#include "platform/render/ClippingNode.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/core/Log.hpp"
#include "platform/render/GLProgram.hpp"
#include "platform/render/ProgramState.hpp"
#include "platform/render/RenderQueue.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Texture2D.hpp"

namespace lumi {

namespace {

constexpr int kMaxStencilLevels = 8;

constexpr const char* kAlphaTestTextureName = "lumi.stencil.alphaTestTexture";
constexpr const char* kAlphaTestColorName = "lumi.stencil.alphaTestColor";
constexpr const char* kThreshold = "u_alphaThreshold";

constexpr const char* kAlphaTestTextureFragment = R"(precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a <= u_alphaThreshold) discard;
    gl_FragColor = texel * v_fragmentColor;
}
)";

constexpr const char* kAlphaTestColorFragment = R"(precision mediump float;
varying vec4 v_fragmentColor;
uniform float u_alphaThreshold;
void main() {
    if (v_fragmentColor.a <= u_alphaThreshold) discard;
    gl_FragColor = v_fragmentColor;
}
)";

GLProgram* alphaTestProgram(const char* name, const char* fragment) {
    GLProgramCache& cache = GLProgramCache::instance();
    GLProgram* program = cache.getProgram(name);
    if (!program) {
        program = GLProgram::createWithSource(shader::kSpriteVertex, fragment);
        cache.addProgram(program, name);
    }
    return program;
}

// What one clip draws: the stencil's quads and the clipped subtree, both gathered at visit
// time so they are drawn together inside the clip.
struct ClipDraw {
    RenderQueue stencil;
    RenderQueue content;
    bool inverted = false;
    bool alphaTest = false;
    RefPtr<ProgramState> textureTest;
    RefPtr<ProgramState> colorTest;
};

// The stencil is drawn into the stencil buffer only; its colour and opacity do not matter
// without the alpha test, and with it the texels' own alpha decides.
void prepareStencilQueue(ClipDraw& clip) {
    RenderQueue prepared;
    for (RenderQueue::Command c : clip.stencil.commands()) {
        if (!c.isQuad) continue;
        c.quad.blend = BlendMode::Premultiplied;
        if (clip.alphaTest) {
            c.quad.programState = c.quad.texture ? clip.textureTest.get() : clip.colorTest.get();
            if (c.quad.texture) c.quad.color.a = 255;
        } else {
            c.quad.programState = nullptr;
            c.quad.color.a = 255;
        }
        prepared.addQuad(c.quad);
    }
    clip.stencil = std::move(prepared);
}

Renderer::ScissorBox intersect(const Renderer::ScissorBox& a, const Renderer::ScissorBox& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The pixels of the target the stencil's quads can touch, with a pixel to spare for rounding;
// empty without quads.
Renderer::ScissorBox stencilBounds(const RenderQueue& stencil, const Mat4& projection) {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const RenderQueue::Command& c : stencil.commands()) {
        if (!c.isQuad) continue;
        for (const QuadVertex& v : c.quad.vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
    }
    if (!(minX <= maxX && minY <= maxY)) return {};
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float* m = projection.m;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (float px : {minX, maxX})
        for (float py : {minY, maxY}) {
            float x = float(viewport[0]) +
                      (m[0] * px + m[4] * py + m[12] + 1) * 0.5f * float(viewport[2]);
            float y = float(viewport[1]) +
                      (m[1] * px + m[5] * py + m[13] + 1) * 0.5f * float(viewport[3]);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    Renderer::ScissorBox box;
    box.x = int(std::floor(x0)) - 1;
    box.y = int(std::floor(y0)) - 1;
    box.width = int(std::ceil(x1)) + 1 - box.x;
    box.height = int(std::ceil(y1)) + 1 - box.y;
    return intersect(box, {viewport[0], viewport[1], viewport[2], viewport[3]});
}

// The pixels a plain clip's stencil covers when it is one drawable quad whose corners lie on
// whole pixels of the target, axis-aligned; otherwise none.
std::optional<Renderer::ScissorBox> pixelRectangle(const ClipDraw& clip, const Mat4& projection) {
    if (clip.inverted || clip.alphaTest || clip.stencil.commands().size() != 1) return {};
    const RenderQueue::Command& c = clip.stencil.commands().front();
    // A picture that cannot be drawn leaves the stencil empty, and the clip shows nothing.
    if (!c.isQuad || (c.quad.texture && !c.quad.texture->prepareForDrawing()))
        return Renderer::ScissorBox{};
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float* m = projection.m;
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& v = c.quad.vertices[i];
        xs[i] =
            float(viewport[0]) + (m[0] * v.x + m[4] * v.y + m[12] + 1) * 0.5f * float(viewport[2]);
        ys[i] =
            float(viewport[1]) + (m[1] * v.x + m[5] * v.y + m[13] + 1) * 0.5f * float(viewport[3]);
    }
    auto whole = [](float f) { return std::abs(f - std::round(f)) < 1e-3f; };
    // Corners bottom-left, bottom-right, top-left, top-right, in either orientation.
    bool axisAligned = (xs[0] == xs[2] && xs[1] == xs[3] && ys[0] == ys[1] && ys[2] == ys[3]) ||
                       (xs[0] == xs[1] && xs[2] == xs[3] && ys[0] == ys[2] && ys[1] == ys[3]);
    for (int i = 0; i < 4 && axisAligned; ++i)
        axisAligned = whole(xs[i]) && whole(ys[i]);
    if (!axisAligned) return {};
    int x0 = int(std::round(*std::min_element(xs, xs + 4)));
    int x1 = int(std::round(*std::max_element(xs, xs + 4)));
    int y0 = int(std::round(*std::min_element(ys, ys + 4)));
    int y1 = int(std::round(*std::max_element(ys, ys + 4)));
    return intersect({x0, y0, x1 - x0, y1 - y0},
                     {viewport[0], viewport[1], viewport[2], viewport[3]});
}

void drawClip(const ClipDraw& clip) {
    Renderer* renderer = Renderer::active();
    if (!renderer) return;
    Renderer::ClipState& state = renderer->clipState();
    int level = state.stencilDepth;
    if (level >= kMaxStencilLevels) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            log("render", "clipping nodes nest deeper than 8 levels; the inner ones do not clip");
        }
        renderer->drawQueue(clip.content, renderer->currentProjection());
        return;
    }
    Mat4 projection = renderer->currentProjection();
    GLuint bit = 1u << level;
    GLuint outer = bit - 1;

    // A plain clip shows its content only inside the stencil: the stencil's bounds limit the
    // clear and all drawing, and a clip whose bounds hold no pixel draws nothing. Outside them
    // this level's bit may stay stale, as nothing reads it there.
    std::optional<Renderer::ScissorBox> bounds;
    if (!clip.inverted) {
        bounds = stencilBounds(clip.stencil, projection);
        if (!state.scissors.empty()) bounds = intersect(*bounds, state.scissors.back());
        if (bounds->width <= 0 || bounds->height <= 0) return;
        // A stencil that is one rectangle on whole pixels passes exactly the pixels of that
        // rectangle: a scissor box alone clips the same, without a stencil level.
        if (std::optional<Renderer::ScissorBox> rect = pixelRectangle(clip, projection)) {
            if (!state.scissors.empty()) rect = intersect(*rect, state.scissors.back());
            if (rect->width <= 0 || rect->height <= 0) return;
            state.scissors.push_back(*rect);
            Renderer::applyClipState(state);
            renderer->drawQueue(clip.content, projection);
            state.scissors.pop_back();
            Renderer::applyClipState(state);
            return;
        }
    }

    // Reset this level's bit: set for an inverted clip (drawing allowed until the stencil takes
    // it away), clear otherwise. A clear obeys the scissor: an inverted clip lifts it.
    if (bounds) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(bounds->x, bounds->y, bounds->width, bounds->height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glClearStencil(clip.inverted ? 0xff : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
    if (bounds) state.scissors.push_back(*bounds);
    Renderer::applyClipState(state);
    glEnable(GL_STENCIL_TEST);

    // Write the bit where the stencil covers and every outer level passes.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(bit);
    glStencilFunc(GL_EQUAL, GLint(outer | (clip.inverted ? 0 : bit)), outer);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    renderer->drawQueue(clip.stencil, projection);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    ++state.stencilDepth;
    Renderer::applyClipState(state);
    renderer->drawQueue(clip.content, projection);
    --state.stencilDepth;
    if (bounds) state.scissors.pop_back();
    Renderer::applyClipState(state);
}

}  // namespace

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    node->init();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    RefPtr<Node> old = stencil_;
    stencil_ = RefPtr<Node>(stencil);
    if (old && old->isRunning() && !old->getParent()) old->onExit();
    if (stencil && running_ && !stencil->isRunning()) stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    // A stencil that is also a child elsewhere leaves with its own parent.
    if (stencil_ && stencil_->isRunning() && !stencil_->getParent()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_ && !stencil_->getParent()) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(RenderQueue& queue, const AffineTransform& parentTransform) {
    if (!visible_) return;
    if (!stencil_) {
        // Nothing to clip by: an inverted clip shows everything, a plain one nothing.
        if (inverted_) Node::visit(queue, parentTransform);
        return;
    }
    AffineTransform transform = parentTransform * getNodeToParentTransform();
    auto clip = std::make_shared<ClipDraw>();
    clip->inverted = inverted_;
    clip->alphaTest = alphaThreshold_ < 1;
    if (clip->alphaTest) {
        clip->textureTest = RefPtr<ProgramState>(ProgramState::create(
            alphaTestProgram(kAlphaTestTextureName, kAlphaTestTextureFragment)));
        clip->textureTest->setUniformFloat(kThreshold, alphaThreshold_);
        clip->colorTest = RefPtr<ProgramState>(
            ProgramState::create(alphaTestProgram(kAlphaTestColorName, kAlphaTestColorFragment)));
        clip->colorTest->setUniformFloat(kThreshold, alphaThreshold_);
    }
    stencil_->visit(clip->stencil, transform);
    prepareStencilQueue(*clip);
    Node::visit(clip->content, parentTransform);
    queue.addCustom(getEffectiveGlobalZOrder(), [clip] { drawClip(*clip); });
}

}  // namespace lumi
