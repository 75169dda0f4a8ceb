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
