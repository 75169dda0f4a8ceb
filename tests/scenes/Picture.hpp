#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lumi::test {

// A PNG the game wrote, read back for pixel checks.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Pixel (x, y) with y counted from the bottom row, as the scenes place things.
    const uint8_t* at(int x, int y) const {
        return &rgba[(size_t(height - 1 - y) * width + x) * 4];
    }
};

// An empty picture when the file is missing or not a PNG.
inline Picture readPng(const std::filesystem::path& path) {
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) return {};
    p.width = int(image.width);
    p.height = int(image.height);
    return p;
}

}  // namespace lumi::test
