#include <span>

#include "FuzzSupport.hpp"
#include "platform/render/Png.hpp"

using namespace lumi;

// The structure check and the decoder both see the bytes, as a picture file in the writable
// directory does; whatever they accept must decode within the limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::writeInput("input.png", data, size);
    int width = 0;
    int height = 0;
    std::string reason;
    if (!checkPngFile(path, width, height, reason)) return 0;
    Image image;
    if (decodePng(std::span<const uint8_t>(data, size), true, image, reason)) {
        if (image.width != width || image.height != height) __builtin_trap();
        if (image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) __builtin_trap();
        if (image.rgba.size() > kMaxImageBytes) __builtin_trap();
    }
    return 0;
}
