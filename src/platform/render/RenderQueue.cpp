/*
 * Turns drawing requests into commands kept in call order. The global z is copied onto the command
 * itself, so quads and custom work sort by the same field; addColorQuad() builds its quad and goes
 * through addQuad().
 */
#include "platform/render/RenderQueue.hpp"

#include "platform/core/Node.hpp"

namespace lumi {

void RenderQueue::addQuad(const QuadCommand& quad) {
    Command c;
    c.globalZ = quad.globalZ;
    c.quad = quad;
    commands_.push_back(std::move(c));
}

void RenderQueue::addColorQuad(const Node& node, const AffineTransform& transform) {
    QuadCommand q;
    Size s = node.getContentSize();
    // Same order as QuadCommand::vertices; swapping two corners would twist the pair of triangles.
    Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        q.vertices[i] = {p.x, p.y, 0, 0};
    }
    Color3B c = node.getDisplayedColor();
    q.color = {c.r, c.g, c.b, node.getDisplayedOpacity()};
    q.globalZ = node.getEffectiveGlobalZOrder();
    addQuad(q);
}

void RenderQueue::addCustom(float globalZ, std::function<void()> work) {
    Command c;
    c.globalZ = globalZ;
    c.isQuad = false;
    c.custom = std::move(work);
    commands_.push_back(std::move(c));
}

}  // namespace lumi
