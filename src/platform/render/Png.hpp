#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumi {

// Images come from the asset pack and from the writable directory, which a user (or a bug) may
// fill with anything, so every PNG is treated as untrusted: its size is capped before anything
// is allocated for it.
inline constexpr int kMaxImageDimension = 8192;
// The largest picture the game has a use for: a 768 x 1024 screen is 0.8 million pixels, so a
// file asking for more is a mistake or an attack, and would cost seconds and tens of megabytes.
inline constexpr size_t kMaxImagePixels = size_t{4} << 20;
inline constexpr size_t kMaxImageBytes = kMaxImagePixels * 4;  // decoded RGBA8

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

// Checks a PNG file's structure without inflating it: signature, a sane IHDR within the limits,
// and a chunk sequence that stays inside the file and reaches IEND after some IDAT. Catches
// garbage, truncated files and hostile sizes cheaply; damaged compressed data shows only when
// the image is decoded. On failure `reason` says why.
bool checkPngFile(const std::string& path, int& width, int& height, std::string& reason);

// Decodes to RGBA8, optionally premultiplying the colour by alpha.
bool decodePng(std::span<const uint8_t> data, bool premultiply, Image& out, std::string& reason);
bool decodePngFile(const std::string& path, bool premultiply, Image& out, std::string& reason);

// Row filters the encoder may use; Adaptive tries every filter on every row.
enum class PngFilters { None, Sub, Up, Paeth, Adaptive };

// The defaults come from bench/RenderBench.cpp on a 768 x 1024 picture in the style of the asset
// pack (soft gradients, flat shapes, outlines): unfiltered rows at level 3 encode about five
// times faster than adaptive filtering and still come out smaller, since long runs of equal
// pixels are what such art is made of.
struct PngEncodeOptions {
    int compressionLevel = 3;  // zlib level 0..9
    PngFilters filters = PngFilters::None;
};

// Encodes straight-alpha RGBA8, top row first. Empty on bad arguments or encoder failure.
std::vector<uint8_t> encodePng(int width, int height, std::span<const uint8_t> rgba,
                               const PngEncodeOptions& options = {});

// Encodes and writes through FileUtils (atomic, traced, subject to write faults). `path` is
// absolute or relative to the writable directory. False, with a log line, on failure.
bool writePng(const std::string& path, int width, int height,
              std::span<const uint8_t> rgbaStraightTopRowFirst, bool traced = true);

// In place: colour times alpha, rounded.
void premultiplyAlpha(std::span<uint8_t> rgba);
// In place: colour divided by alpha, rounded and clamped; fully transparent pixels become 0.
void unpremultiplyAlpha(std::span<uint8_t> rgba);

}  // namespace lumi
