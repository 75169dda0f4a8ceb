#include "platform/render/Texture2D.hpp"

#include <cstring>
#include <fstream>

namespace lumi {

bool readPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, signature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [](const unsigned char* p) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    uint32_t w = be32(header + 16);
    uint32_t h = be32(header + 20);
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

Texture2D* Texture2D::createFromFile(const std::string& path) {
    int w = 0, h = 0;
    if (!readPngSize(path, w, h)) return nullptr;
    auto* texture = new Texture2D();
    texture->path_ = path;
    texture->width_ = w;
    texture->height_ = h;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createFromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    texture->autorelease();
    return texture;
}

}  // namespace lumi
