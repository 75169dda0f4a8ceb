#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"

namespace lumi {

// An image known by its file. Its size is read from the file's header when it is created; the
// pixels are decoded (premultiplied) and uploaded only when a GL context draws it.
class Texture2D : public RefCounted {
public:
    // Null when the file is missing or is not a readable PNG.
    static Texture2D* createFromFile(const std::string& path);
    // A texture made from pixels in memory (straight alpha RGBA, top row first).
    static Texture2D* createFromPixels(int width, int height, std::vector<uint8_t> rgba);

    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }

    // GL name once uploaded; 0 before.
    uint32_t getName() const { return glName_; }
    void setName(uint32_t name) { glName_ = name; }

protected:
    Texture2D() = default;

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t glName_ = 0;
};

// Reads a PNG's size from its header; false when the file is not a PNG.
bool readPngSize(const std::string& path, int& width, int& height);

}  // namespace lumi
