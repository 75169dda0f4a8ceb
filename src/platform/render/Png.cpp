/*
 * Checks, decodes and encodes PNG pictures, and converts pixels between straight and premultiplied
 * alpha. Checking a file walks its chunk headers without decompressing anything. Decoding first
 * walks the chunks in memory, then lets libspng read the header, and allocates pixels only after
 * the size has passed the limits. Both directions use 8-bit RGBA, and the result is handed over
 * only when every step has succeeded. Decoding failures give a reason as text, while encoding
 * failures give an empty vector.
 */
#include "platform/render/Png.hpp"

#include <fcntl.h>
#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A real picture has a few hundred chunks at most; thousands of empty ones are an attack on the
// walk itself.
constexpr int kMaxChunks = 4096;

// PNG integers are big-endian: the bytes 00 00 01 2C give 300. The casts come before the shifts so
// that a high first byte does not shift into an int's sign bit.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The pairs the PNG standard allows: greyscale (0) takes every depth, a palette (3) stops at 8
// bits, and truecolour (2) and the two alpha types (4, 6) take 8 or 16.
bool validDepthForColorType(uint8_t colorType, uint8_t depth) {
    switch (colorType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

bool sizeWithinLimits(uint64_t w, uint64_t h, std::string& reason) {
    if (w == 0 || h == 0) {
        reason = "zero size";
        return false;
    }
    if (w > kMaxImageDimension || h > kMaxImageDimension) {
        reason = std::to_string(w) + "x" + std::to_string(h) + " exceeds " +
                 std::to_string(kMaxImageDimension) + " pixels a side";
        return false;
    }
    // In 64 bits and with both sides already limited, the product cannot overflow.
    if (w * h > kMaxImagePixels) {
        reason = std::to_string(w) + "x" + std::to_string(h) + " exceeds the picture size cap";
        return false;
    }
    return true;
}

struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngFree>;

}  // namespace

namespace {

// A regular file opened for reading, closed with its scope.
class ReadOnlyFile {
  public:
    // If fstat fails the size stays 0, which checkPngFile reports as too short.
    explicit ReadOnlyFile(const std::string& path) : fd_(FileUtils::openRegularFile(path)) {
        struct stat info {};
        if (fd_ >= 0 && ::fstat(fd_, &info) == 0) size_ = static_cast<uint64_t>(info.st_size);
    }
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool isOpen() const { return fd_ >= 0; }
    uint64_t size() const { return size_; }
    // Reads exactly count bytes or returns false. pread may deliver less than asked, so the loop
    // goes on from where it stopped; an interrupted call is repeated, and the end of the file (0)
    // counts as failure. A count of 0 succeeds without reading.
    bool readAt(uint64_t offset, uint8_t* out, size_t count) const {
        while (count > 0) {
            ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            out += n;
            offset += static_cast<uint64_t>(n);
            count -= static_cast<size_t>(n);
        }
        return true;
    }

  private:
    int fd_;
    uint64_t size_ = 0;
};

}  // namespace

bool checkPngFile(const std::string& path, int& width, int& height, std::string& reason) {
    ReadOnlyFile in(path);
    if (!in.isOpen()) {
        reason = "cannot open";
        return false;
    }
    const uint64_t fileSize = in.size();
    // 33 bytes hold the 8-byte signature and the whole IHDR chunk: 4 for its length, 4 for its
    // type, 13 of data and 4 of checksum.
    uint8_t head[33];
    if (fileSize < sizeof head || !in.readAt(0, head, sizeof head)) {
        reason = "not a PNG (too short)";
        return false;
    }
    if (std::memcmp(head, kSignature, 8) != 0) {
        reason = "not a PNG (bad signature)";
        return false;
    }
    if (be32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        reason = "bad IHDR";
        return false;
    }
    uint32_t w = be32(head + 16);
    uint32_t h = be32(head + 20);
    uint8_t depth = head[24], colorType = head[25];
    // Bytes 26 and 27 are the compression and filter methods, for which PNG defines only 0; byte
    // 28 is the interlace method, 0 or 1.
    if (!validDepthForColorType(colorType, depth) || head[26] != 0 || head[27] != 0 ||
        head[28] > 1) {
        reason = "bad IHDR";
        return false;
    }
    if (!sizeWithinLimits(w, h, reason)) return false;

    uint64_t offset = sizeof head;
    bool seenData = false;
    for (int chunks = 0; chunks < kMaxChunks; ++chunks) {
        uint8_t header[8];
        // Even an empty chunk takes 12 bytes: length, type and checksum at 4 each. The checksums
        // are not verified in this walk.
        if (offset + 12 > fileSize || !in.readAt(offset, header, 8)) {
            reason = "truncated";
            return false;
        }
        uint64_t length = be32(header);
        // PNG limits a chunk's length to 2^31 - 1. The sum is made in 64 bits, so a huge length
        // cannot wrap around and pass the comparison.
        if (length > 0x7fffffffu || offset + 12 + length > fileSize) {
            reason = "truncated";
            return false;
        }
        if (std::memcmp(header + 4, "IDAT", 4) == 0) seenData = true;
        if (std::memcmp(header + 4, "IEND", 4) == 0) {
            if (!seenData) {
                reason = "no image data";
                return false;
            }
            // Width and height are written only here, so a rejected file leaves the caller's
            // values as they were.
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return true;
        }
        // A chunk at 33 with 100 bytes of data puts the next one at 33 + 12 + 100 = 145.
        offset += 12 + length;
    }
    reason = "too many chunks";
    return false;
}

namespace {

// The chunk walk of checkPngFile over bytes in memory: the decoder is not trusted to bound the
// number of chunks it reads past (it skips damaged ancillary ones one by one).
bool chunksWithinLimits(std::span<const uint8_t> data, std::string& reason) {
    // Starts behind the signature and IHDR, whose contents are left for the decoder to judge.
    size_t offset = 33;
    for (int chunks = 0; chunks < kMaxChunks; ++chunks) {
        if (offset + 12 > data.size()) {
            reason = "truncated";
            return false;
        }
        uint64_t length = be32(data.data() + offset);
        if (length > 0x7fffffffu || offset + 12 + length > data.size()) {
            reason = "truncated";
            return false;
        }
        if (std::memcmp(data.data() + offset + 4, "IEND", 4) == 0) return true;
        offset += 12 + length;
    }
    reason = "too many chunks";
    return false;
}

}  // namespace

bool decodePng(std::span<const uint8_t> data, bool premultiply, Image& out, std::string& reason) {
    // Data too short for a signature and IHDR skips the walk and gets its error from the decoder.
    if (data.size() >= 33 && !chunksWithinLimits(data, reason)) return false;
    SpngContext ctx(spng_ctx_new(0));
    if (!ctx) {
        reason = "out of memory";
        return false;
    }
    // The limits have to be set before the first read, because libspng applies them while it
    // parses.
    spng_set_image_limits(ctx.get(), kMaxImageDimension, kMaxImageDimension);
    spng_set_chunk_limits(ctx.get(), kMaxImageBytes, kMaxImageBytes);
    spng_set_png_buffer(ctx.get(), data.data(), data.size());

    spng_ihdr ihdr{};
    if (int err = spng_get_ihdr(ctx.get(), &ihdr)) {
        reason = spng_strerror(err);
        return false;
    }
    // libspng was given only a limit for each side; this also caps the area, before memory for the
    // pixels is allocated.
    if (!sizeWithinLimits(ihdr.width, ihdr.height, reason)) return false;
    size_t bytes = 0;
    if (int err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes)) {
        reason = spng_strerror(err);
        return false;
    }
    std::vector<uint8_t> pixels(bytes);
    // SPNG_DECODE_TRNS applies a tRNS chunk to the alpha channel; without it, pictures that keep
    // their transparency there would come out opaque.
    if (int err = spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8,
                                    SPNG_DECODE_TRNS)) {
        reason = spng_strerror(err);
        return false;
    }
    if (premultiply) premultiplyAlpha(pixels);
    out.width = static_cast<int>(ihdr.width);
    out.height = static_cast<int>(ihdr.height);
    out.rgba = std::move(pixels);
    return true;
}

bool decodePngFile(const std::string& path, bool premultiply, Image& out, std::string& reason) {
    ReadOnlyFile in(path);
    if (!in.isOpen()) {
        reason = "cannot open";
        return false;
    }
    // Checked before the buffer is allocated, so a huge file costs no memory.
    const uint64_t size = in.size();
    // Compressed data never legitimately outgrows the decoded image by much.
    if (size > kMaxImageBytes * 2) {
        reason = "file too large";
        return false;
    }
    std::vector<uint8_t> bytes(size);
    if (!in.readAt(0, bytes.data(), bytes.size())) {
        reason = "read error";
        return false;
    }
    return decodePng(bytes, premultiply, out, reason);
}

// Takes straight alpha, rows from the top without padding. Bytes beyond width * height * 4 are
// ignored; too few give an empty result.
std::vector<uint8_t> encodePng(int width, int height, std::span<const uint8_t> rgba,
                               const PngEncodeOptions& options) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        return {};
    }
    SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return {};
    // Makes libspng collect the output in a buffer of its own, which is fetched once encoding is
    // done.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, options.compressionLevel);
    int filters = SPNG_FILTER_CHOICE_ALL;
    switch (options.filters) {
        case PngFilters::None:
            filters = SPNG_FILTER_CHOICE_NONE;
            break;
        case PngFilters::Sub:
            filters = SPNG_FILTER_CHOICE_SUB;
            break;
        case PngFilters::Up:
            filters = SPNG_FILTER_CHOICE_UP;
            break;
        case PngFilters::Paeth:
            filters = SPNG_FILTER_CHOICE_PAETH;
            break;
        case PngFilters::Adaptive:
            break;
    }
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, filters);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return {};
    // SPNG_FMT_PNG means the pixels are already in the format the header declares, here RGBA8.
    // SPNG_ENCODE_FINALIZE completes the file with its end chunk.
    if (spng_encode_image(ctx.get(), rgba.data(), size_t(width) * size_t(height) * 4, SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != 0) {
        return {};
    }
    size_t length = 0;
    int err = 0;
    // The buffer now belongs to the caller and comes from malloc, so it is copied and released
    // with free, on the error path too.
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &err);
    if (!buffer || err) {
        std::free(buffer);
        return {};
    }
    std::vector<uint8_t> png(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
    std::free(buffer);
    return png;
}

bool writePng(const std::string& path, int width, int height,
              std::span<const uint8_t> rgbaStraightTopRowFirst, bool traced) {
    // An empty result is encodePng's only sign of failure, and nothing is written then.
    std::vector<uint8_t> png = encodePng(width, height, rgbaStraightTopRowFirst);
    if (png.empty()) {
        logf("texture", "cannot encode a %dx%d PNG for %s", width, height,
             FileUtils::instance().displayName(path).c_str());
        return false;
    }
    return FileUtils::instance().writeDataToFile(path, png.data(), png.size(), traced);
}

// Works in place on whole pixels; up to three leftover bytes stay untouched. Opaque pixels are
// skipped because they would not change.
void premultiplyAlpha(std::span<uint8_t> rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c) {
            // Exact round(v * a / 255) without a division.
            unsigned t = rgba[i + c] * a + 128;
            // With v = 200 and a = 128, t = 25728 and t >> 8 = 100, so the result is 25828 >> 8 =
            // 100, as 200 * 128 / 255 = 100.39 rounds.
            rgba[i + c] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

// Reverses premultiplyAlpha as far as 8 bits allow: 200 at alpha 128 was stored as 100 and comes
// back as (25500 + 64) / 128 = 199.
void unpremultiplyAlpha(std::span<uint8_t> rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest. Alpha 0 has no colour to recover and gives black,
            // which also avoids dividing by zero.
            unsigned v = a == 0 ? 0 : (rgba[i + c] * 255u + a / 2) / a;
            // A colour above its alpha is not valid premultiplied data and would overflow the
            // byte: 130 at alpha 128 gives 259, held to 255.
            rgba[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

}  // namespace lumi
