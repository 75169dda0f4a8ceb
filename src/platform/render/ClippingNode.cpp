#include "platform/render/ClippingNode.hpp"

#include <GLES2/gl2.h>

#include <memory>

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

    // Reset this level's bit everywhere: set for an inverted clip (drawing allowed until the
    // stencil takes it away), clear otherwise. A clear obeys the scissor, so lift it.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glClearStencil(clip.inverted ? 0xff : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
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
