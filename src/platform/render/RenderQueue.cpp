/*
 * Appends quads and callbacks to one list in call order, copying each one's global z onto the
 * command so both kinds can be sorted together.
 */
#include "platform/render/RenderQueue.hpp"

namespace lumi {

void RenderQueue::addQuad(const QuadCommand& quad) {
    Command c;
    c.globalZ = quad.globalZ;
    c.quad = quad;
    commands_.push_back(std::move(c));
}

void RenderQueue::addColorQuad(Size size, Color4B color, float globalZ,
                               const AffineTransform& transform) {
    QuadCommand q;
    // In the order of QuadCommand::vertices: a 10 x 20 size gives (0,0), (10,0), (0,20), (10,20)
    // before the transform.
    Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        q.vertices[i] = {p.x, p.y, 0, 0};
    }
    q.color = color;
    q.globalZ = globalZ;
    addQuad(q);
}

void RenderQueue::addCustom(float globalZ, std::function<void()> work) {
    Command c;
    c.globalZ = globalZ;
    // Commands default to quads, so custom work must clear the flag.
    c.isQuad = false;
    c.custom = std::move(work);
    commands_.push_back(std::move(c));
}

}  // namespace lumi
