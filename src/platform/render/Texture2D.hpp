#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"

namespace lumi {

struct Image;
struct TextureDecoding;

enum class TextureFilter { Linear, Nearest };

// An image known by its file. Creation checks the file's structure and reads its size, so code
// without GL (unit tests, scene setup) gets real sizes, and reads the file's bytes, which a worker
// thread then decodes and premultiplies while the scene is set up and faded in; the first draw in
// a GL context waits for that decoding if it is still running, then uploads. The GL texture is
// deleted with the object when its context is current (otherwise it dies with its context).
class Texture2D : public RefCounted {
  public:
    // Asked with a picture's size before its decoding starts; false, with a reason, refuses it.
    using Admission = std::function<bool(int width, int height, std::string& reason)>;

    // Null when the file is missing, is not a PNG, is damaged, exceeds the size limits (Png.hpp)
    // or is not admitted; `reason` (optional) says which.
    static Texture2D* createFromFile(const std::string& path, std::string* reason = nullptr,
                                     const Admission& admit = nullptr);
    // The same for a PNG in memory (an asset kept in no file), named `name` in log lines. The
    // bytes are kept: a new GL context decodes them again.
    static Texture2D* createFromEncoded(const std::string& name, std::vector<uint8_t> png,
                                        std::string* reason = nullptr,
                                        const Admission& admit = nullptr);
    // Pixels in memory: straight alpha RGBA, top row first, width * height * 4 bytes (empty:
    // transparent). Null, with a log line, for a bad size. Like a file's decoding, their
    // premultiplication runs on a worker and is uploaded ahead of the first draw.
    static Texture2D* createFromPixels(int width, int height, std::vector<uint8_t> rgba);

    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }

    // The GL name in the current context, decoding and uploading first when needed; 0 without a
    // context or when the image cannot be decoded (logged once, tag "texture"; it then draws
    // nothing).
    uint32_t prepareForDrawing();
    // Uploads, in creation order, pictures whose decoding has finished and that no draw has
    // needed yet, until `budgetBytes` of pixels are uploaded or the clock passes `until`, into
    // the current context (the end of every frame does this with a few megabytes, unless the
    // frame is already long). Failed decodings are left to the first draw, which logs them.
    static void uploadDecoded(size_t budgetBytes, std::chrono::steady_clock::time_point until =
                                                      std::chrono::steady_clock::time_point::max());
    // Finishes the decoding under way and ends the decoding threads (before the process ends).
    static void stopDecoding();
    // True once decoding has failed.
    bool isRefused() const { return refused_; }
    // Every pixel fully opaque; known once uploaded (false before).
    bool isOpaque() const { return opaque_; }

    // GL name once uploaded in the current context; 0 before.
    uint32_t getName() const;
    // Adopts a texture made elsewhere in the current context.
    void setName(uint32_t name);
    // Deletes the GL texture now (when its context is current); the next draw uploads again.
    void releaseGLTexture();

    // Pixels to upload in place of a blank, for a texture whose contents exist only in GL (a
    // render texture's): premultiplied, GL rows (bottom first), width * height * 4 bytes, handed
    // to GL verbatim by every later upload (a new context), so nothing is lost on the way back.
    // They replace what was kept before; empty forgets them. They cost their size in memory
    // (a full-screen texture 3 MB) for as long as the texture keeps them.
    void keepGLPixels(std::vector<uint8_t> pixels);
    // Gives up the kept pixels (empty when none), so a new read-back can reuse their memory.
    std::vector<uint8_t> takeKeptGLPixels() { return std::exchange(kept_, {}); }
    bool hasKeptGLPixels() const { return !kept_.empty(); }

    // Sets how the texture is sampled, telling GL only on a change: GLES2 keeps the filter in
    // the texture itself. The texture must be bound on the active texture unit.
    void applyFilter(TextureFilter filter);
    // Whether applyFilter(filter) would have to tell GL.
    bool filterDiffers(TextureFilter filter) const { return !filterKnown_ || filter_ != filter; }

  protected:
    Texture2D() = default;
    ~Texture2D() override;

    bool upload();

    // The decoding started at creation, until its pixels are uploaded.
    std::shared_ptr<TextureDecoding> decoding_;

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;  // straight alpha; kept only for textures without a file
    std::vector<uint8_t> kept_;    // premultiplied GL rows, see keepGLPixels
    std::shared_ptr<const std::vector<uint8_t>> encoded_;
    std::string encodedName_;
    uint32_t glName_ = 0;
    uint64_t contextId_ = 0;
    bool refused_ = false;
    bool opaque_ = false;
    // The filter set on glName_; unknown for a texture adopted with setName.
    TextureFilter filter_ = TextureFilter::Linear;
    bool filterKnown_ = false;
};

// Decodes PNG bytes on the picture-decoding threads, ahead of the pictures waiting there, for
// code that reads pixels instead of drawing them (a picture's colours). `done` runs on the worker.
void decodePngOnWorker(std::vector<uint8_t> png, bool premultiply,
                       std::function<void(bool ok, Image& image, const std::string& reason)> done);

// Reads a PNG's size after checking its structure; false when the file is not a usable PNG.
bool readPngSize(const std::string& path, int& width, int& height);

}  // namespace lumi
