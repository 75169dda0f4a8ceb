#pragma once

#include <functional>
#include <vector>

#include "platform/core/Types.hpp"

namespace lumi {

class Node;
class Texture2D;
class ProgramState;

enum class BlendMode { Premultiplied, Additive, Opaque };

struct QuadVertex {
    float x, y, u, v;
};

// One textured (or plain coloured, when texture is null) quad in scene space.
struct QuadCommand {
    Texture2D* texture = nullptr;
    QuadVertex vertices[4];  // bottom-left, bottom-right, top-left, top-right
    Color4B color;           // tint and opacity, straight alpha
    float globalZ = 0;
    BlendMode blend = BlendMode::Premultiplied;
    ProgramState* programState = nullptr;
};

// The commands of one frame in tree order; the renderer sorts them stably by global z.
class RenderQueue {
public:
    struct Command {
        float globalZ = 0;
        bool isQuad = true;
        QuadCommand quad;
        std::function<void()> custom;
    };

    void addQuad(const QuadCommand& quad);
    // The node's content rectangle filled with its displayed colour and opacity.
    void addColorQuad(const Node& node, const AffineTransform& transform);
    void addCustom(float globalZ, std::function<void()> work);

    const std::vector<Command>& commands() const { return commands_; }
    void clear() { commands_.clear(); }

private:
    std::vector<Command> commands_;
};

}  // namespace lumi
