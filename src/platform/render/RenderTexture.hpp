#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Node.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/RenderQueue.hpp"

namespace lumi {

class Texture2D;
class Sprite;

// A texture that nodes are drawn into, shown as a node (its picture, centred on its position,
// premultiplied, the right way up).
//
// Between begin() and end(), nodes are drawn 1:1 at their positions relative to the scene root:
// a node's transform is its parent chain up to, but not including, the scene, so the scene's own
// transform does not move what lands in the texture. Either call visitNode(node), or visit the
// node into getQueue() with parentTransformFor(node). The drawing into the texture happens at
// end() (and at clear() during a begin), at once, in the GL context that is current; with none,
// it is logged once and nothing is drawn.
//
// saveToFile is asynchronous. The pixels are read back at the call; the PNG (straight alpha,
// top row first) is encoded on a worker thread; the end-of-frame work of the frame after the
// request waits for the encoding, writes the file atomically through FileUtils (temporary name,
// rename, traced "file" write, write faults honoured) and runs the completion on the loop
// thread. So files appear in request order, only complete, at a fixed frame: a save requested
// during frame f exists before the game update of frame f + 2 (one requested between frames
// counts as the next frame's).
//
// A texture's contents live only in GL, so a context that is lost (an Android app going to the
// background) takes them along; keepContents() keeps a copy on the CPU side that a new context
// gets back. A texture never kept comes back blank.
class RenderTexture : public Node {
  public:
    using SaveCompletion = std::function<void(bool succeeded, const std::string& path)>;
    // Also given the saved pixels (straight alpha, top row first), empty when the save failed.
    using PixelsCompletion =
        std::function<void(bool succeeded, const std::string& path, Image pixels)>;

    // Null, with a log line, for a size outside 1..kMaxImageDimension.
    static RenderTexture* create(int width, int height);

    const char* typeName() const override { return "RenderTexture"; }

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The texture the pictures land in (GL rows bottom first).
    Texture2D* getTexture() const { return texture_.get(); }

    // Fills the whole texture, straight-alpha components in 0..1.
    void clear(float r, float g, float b, float a);
    void begin();
    void visitNode(Node* node);
    void end();
    bool isRecording() const { return recording_; }
    RenderQueue& getQueue() { return queue_; }
    // The transform to visit `node` with: its parent chain below the scene root.
    static AffineTransform parentTransformFor(const Node* node);

    // The texture's pixels, straight alpha, top row first; empty (size 0) without GL.
    Image newImage();
    // `name` is relative to the writable directory (or absolute). The completion is optional.
    void saveToFile(const std::string& name, SaveCompletion completion = nullptr);
    // The same save, whose completion also gets the pixels that were encoded, so a caller that
    // goes on working with the picture need not decode the file again.
    void saveToFileKeepingPixels(const std::string& name, PixelsCompletion completion);
    // A file that is not a picture, written by the same queue in the same order and at the same
    // frame as a picture requested with it: `produce` makes its bytes on the saving thread (it
    // must not touch nodes or anything the loop thread changes); no bytes fail the save.
    static void saveDataToFile(const std::string& name,
                               std::function<std::vector<uint8_t>()> produce,
                               SaveCompletion completion = nullptr);
    // While one is alive (on the loop thread), the saves requested form one unit: when they are
    // due, every file of it is renamed into place, or none is when one of them cannot be written,
    // so what they replace stays whole; every completion then reports failure.
    class SaveUnit {
      public:
        SaveUnit();
        ~SaveUnit();
        SaveUnit(const SaveUnit&) = delete;
        SaveUnit& operator=(const SaveUnit&) = delete;
    };
    // Saves requested and not yet complete.
    static size_t pendingSaves();
    // Waits for every save and runs their completions now (shutdown, tools, tests).
    static void finishPendingSaves();
    // Ends the encoding thread before the process ends; saves not yet due are dropped.
    static void stopSaving();

    // With a GL context current, on the thread that draws: reads back every live render texture
    // whose contents changed (clear, or drawing flushed by end()) in this context since its last
    // keep, and keeps those pixels with its texture. In a later context the texture starts from
    // them, whether it is first drawn into or shown, and drawing continues on top. So what a new
    // context shows is what the last keep saw: a host that keeps at the end of every frame it
    // draws, and before it lets the context go, loses nothing a frame showed. Unchanged
    // textures cost nothing; a changed one costs a read-back of its size (glReadPixels waits for
    // its drawing) and holds a copy of width * height * 4 bytes from then on, replaced by each
    // keep and freed with the texture. Returns how many textures were read back; 0 without a
    // context.
    static size_t keepContents();

    void draw(RenderQueue& queue, const AffineTransform& transform) override;

  protected:
    RenderTexture() = default;
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

  private:
    // Binds the texture's framebuffer and viewport, with a depth/stencil buffer when `stencil`
    // (made at the first draw that clips); false without GL.
    bool bindTarget(bool stencil = false);
    void save(const std::string& name, SaveCompletion completion,
              PixelsCompletion pixelsCompletion);
    void flush();
    void releaseFramebuffer();

    int width_ = 0;
    int height_ = 0;
    RefPtr<Texture2D> texture_;
    RenderQueue queue_;
    bool recording_ = false;
    uint32_t framebuffer_ = 0;
    uint32_t depthStencil_ = 0;
    uint32_t attachedTexture_ = 0;
    uint64_t contextId_ = 0;
    // The contents differ from what a new context would start from (the kept pixels, or blank).
    bool changed_ = false;
};

}  // namespace lumi
