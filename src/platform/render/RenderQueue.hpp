#pragma once

#include <functional>
#include <vector>

#include "platform/core/Types.hpp"

namespace lumi {

class Texture2D;
class ProgramState;

enum class BlendMode { Premultiplied, Additive, Opaque };

struct QuadVertex {
    float x, y, u, v;
};

// One textured (or plain coloured, when texture is null) quad in scene space. The renderer
// premultiplies the colour and draws with the program of `programState`, or the engine's sprite
// or colour program when there is none.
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
    // The rectangle (0, 0, size) under `transform`, filled with `color` (straight alpha).
    void addColorQuad(Size size, Color4B color, float globalZ, const AffineTransform& transform);
    // GL work run in its place in the drawing order (stencil clipping, a render-target switch).
    // The quads before it are drawn first, and the renderer sets its own program, texture,
    // blend and buffer state again afterwards; stencil, framebuffer and viewport are left as the
    // work leaves them, so such state holds for the commands that follow until another custom
    // command changes it.
    void addCustom(float globalZ, std::function<void()> work);

    const std::vector<Command>& commands() const { return commands_; }
    void clear() { commands_.clear(); }

  private:
    std::vector<Command> commands_;
};

}  // namespace lumi
