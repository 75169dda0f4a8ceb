/*
 * Tests PNG encoding, decoding, file checking and alpha conversion, then what the texture cache
 * and sprites do with files that are refused. Inputs are built in memory: one helper makes a valid
 * picture, others patch its header bytes, and the resulting set of bad files runs through two
 * tests, one aimed at the check and the decoder, the other at the cache. The texture cache,
 * autorelease pool and write faults are process-wide, so tests that touch them clean up before the
 * next case runs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/storage/FileUtils.hpp"
#include "unit/render/RenderTestSupport.hpp"

namespace lumi {
namespace {

using rendertest::makeImage;
using rendertest::ScratchDir;
using rendertest::TraceRecorder;

// Bitwise CRC-32 with the reflected polynomial that PNG chunks use. The term 0u - (crc & 1u) is
// all ones when the low bit is set and zero otherwise, so the polynomial is applied without a
// branch.
uint32_t crc32(const uint8_t* data, size_t n) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, most significant first as PNG stores integers: 100000 becomes 00
// 01 86 A0. The vector must already reach at + 4, because nothing here grows it.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// A valid PNG whose IHDR now claims another size, with a correct CRC so that only the size
// itself can give it away.
std::vector<uint8_t> withHeaderSize(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    // Offsets follow the fixed start of a PNG: 8 signature bytes, the IHDR length at 8, its type
    // at 12, width at 16, height at 20 and the CRC at 29.
    put32(png, 16, w);
    put32(png, 20, h);
    // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset 12.
    // It must be computed after both sizes are written.
    put32(png, 29, crc32(&png[12], 17));
    return png;
}

// The pixels come from a fixed formula, so each run gets the same picture, and they vary in all
// four channels, which leaves the compressor little to shorten.
std::vector<uint8_t> noisePng(int size) {
    auto rgba = makeImage(size, size, [](int x, int y) {
        uint32_t v = uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u);
        return Color4B{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    });
    return encodePng(size, size, rgba);
}

TEST(Png, RoundTripKeepsStraightPixelsAndPremultipliesOnRequest) {
    auto rgba = makeImage(3, 2, [](int x, int y) {
        // Alpha runs 255, 60, 120 across the columns, so two of the three columns change when
        // premultiplied.
        return Color4B{uint8_t(255 - 40 * x), uint8_t(100 * y), 7, uint8_t(x == 0 ? 255 : 60 * x)};
    });
    std::vector<uint8_t> png = encodePng(3, 2, rgba);
    ASSERT_FALSE(png.empty());

    Image straight, premultiplied;
    std::string reason;
    ASSERT_TRUE(decodePng(png, false, straight, reason)) << reason;
    EXPECT_EQ(straight.width, 3);
    EXPECT_EQ(straight.height, 2);
    EXPECT_EQ(straight.rgba, rgba);

    ASSERT_TRUE(decodePng(png, true, premultiplied, reason)) << reason;
    // Adding 127 rounds to nearest: red 215 at alpha 60 gives (12900 + 127) / 255 = 51, where
    // plain truncation gives 50. Alpha itself is left out of the comparison.
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_EQ(premultiplied.rgba[i + c], (rgba[i + c] * rgba[i + 3] + 127) / 255)
                << "byte " << i + c;
}

TEST(Png, AlphaConversionsRoundAndKeepTransparentBlack) {
    struct Case {
        Color4B straight;
        Color4B premultiplied;
    };
    const Case cases[] = {
        {{255, 128, 0, 128}, {128, 64, 0, 128}},
        {{200, 1, 255, 77}, {60, 0, 77, 77}},
        {{90, 90, 90, 255}, {90, 90, 90, 255}},
        {{250, 250, 250, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px = {c.straight.r, c.straight.g, c.straight.b, c.straight.a};
        premultiplyAlpha(px);
        EXPECT_EQ(px, (std::vector<uint8_t>{c.premultiplied.r, c.premultiplied.g, c.premultiplied.b,
                                            c.premultiplied.a}));
        unpremultiplyAlpha(px);
        // Going back loses what 8 bits at low alpha cannot hold: one step of 255 / a.
        int step = c.straight.a ? 255 / c.straight.a + 1 : 0;
        // At alpha 77 the step is 255 / 77 + 1 = 4: 200 was stored as 60, which scales back to
        // about 199. At alpha 0 the colour is gone, so exactly 0 is expected.
        EXPECT_NEAR(px[0], c.straight.a ? c.straight.r : 0, step);
        EXPECT_NEAR(px[1], c.straight.a ? c.straight.g : 0, step);
        EXPECT_EQ(px[3], c.straight.a);
    }
}

TEST(Png, WritePngIsAtomicAndHonoursWriteFaults) {
    ScratchDir dir;
    auto rgba = rendertest::solidImage(5, 4, {10, 20, 30, 255});
    std::string path = dir.file("shot.png");
    TraceRecorder logs;

    FileUtils::instance().addWriteFault("shot.png");
    EXPECT_FALSE(writePng(path, 5, 4, rgba, false));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The fault stays registered until cleared, and the next write to the same name has to
    // succeed.
    FileUtils::instance().clearWriteFaults();

    ASSERT_TRUE(writePng(path, 5, 4, rgba, false));
    int w = 0, h = 0;
    EXPECT_TRUE(readPngSize(path, w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);
    // Nothing but the final file is left behind.
    EXPECT_EQ(std::distance(
                  std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                  std::filesystem::directory_iterator()),
              1);

    // A 5 x 4 RGBA picture needs 80 bytes.
    EXPECT_FALSE(writePng(path, 5, 4, std::vector<uint8_t>(10), false)) << "too few bytes";
}

struct Hostile {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Each entry but the empty and garbage ones derives from one valid 64 x 64 picture, so it differs
// from a good file only in the named respect.
std::vector<Hostile> hostileFiles() {
    std::vector<uint8_t> valid = noisePng(64);
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> huge = withHeaderSize(valid, 100000, 100000);
    std::vector<uint8_t> overCap = withHeaderSize(valid, 8000, 8000);
    // Within the side limit, but 16 million pixels: far more than any picture of the game.
    std::vector<uint8_t> overPixels = withHeaderSize(valid, 4096, 4096);
    // Thousands of empty chunks before the image data.
    std::vector<uint8_t> manyChunks(valid.begin(), valid.begin() + 33);
    const uint8_t emptyChunk[12] = {0, 0, 0, 0, 't', 'E', 'X', 't', 0, 0, 0, 0};
    // The chunks go in after the first 33 bytes, the signature and the whole IHDR, so the header
    // still comes first. They add 60000 bytes.
    for (int i = 0; i < 5000; ++i)
        manyChunks.insert(manyChunks.end(), emptyChunk, emptyChunk + 12);
    manyChunks.insert(manyChunks.end(), valid.begin() + 33, valid.end());
    std::vector<uint8_t> zeroWide = withHeaderSize(valid, 0, 64);
    std::vector<uint8_t> overlong = valid;
    put32(overlong, 33, 0x7ffffff0u);  // the chunk after IHDR claims 2 GB
    return {
        {"empty", {}},
        {"garbage", garbage},
        {"signature only", std::vector<uint8_t>(valid.begin(), valid.begin() + 8)},
        {"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + long(valid.size() / 2))},
        {"huge dimensions", huge},
        {"over the memory cap", overCap},
        {"over the pixel cap", overPixels},
        {"thousands of chunks", manyChunks},
        {"zero width", zeroWide},
        {"chunk longer than the file", overlong},
    };
}

TEST(Png, HostileFilesAreRefusedByTheCheckAndByTheDecoder) {
    for (const Hostile& h : hostileFiles()) {
        SCOPED_TRACE(h.name);
        ScratchDir dir;
        dir.writeBytes("bad.png", h.bytes);
        int w = -1, hgt = -1;
        std::string reason;
        EXPECT_FALSE(checkPngFile(dir.file("bad.png"), w, hgt, reason));
        EXPECT_FALSE(reason.empty());
        // The decoder must stand on its own too: images reach it from memory as well.
        Image image;
        // The text left by the check would otherwise satisfy the decoder's own non-empty test
        // below.
        reason.clear();
        EXPECT_FALSE(decodePng(h.bytes, true, image, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(image.rgba.empty());
    }
}

TEST(Png, HostileImageGivesAnEmptySpriteAndOneLogLine) {
    for (const Hostile& h : hostileFiles()) {
        SCOPED_TRACE(h.name);
        ScratchDir dir;
        std::string name = dir.file(std::string(h.name) + ".png");
        dir.writeBytes(std::filesystem::path(name).filename().string(), h.bytes);
        TraceRecorder logs;

        // The same path is requested directly and then through a sprite, yet one log line is
        // expected in total, so the repeat must stay silent.
        EXPECT_EQ(TextureCache::instance().addImage(name), nullptr);
        RefPtr<Sprite> sprite(Sprite::create(name));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
        EXPECT_EQ(sprite->getFileName(), name);

        auto lines = logs.lines("texture");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
    }
}

TEST(Png, PurgingCachedDataDropsTheTexturesNoNodeUses) {
    ScratchDir dir;
    dir.writeBytes("shown.png", noisePng(8));
    dir.writeBytes("unused.png", noisePng(8));
    TextureCache& cache = TextureCache::instance();
    // The RefPtr keeps the sprite, and with it the texture, alive across the drain below. Without
    // that owner both pictures would count as unused.
    RefPtr<Sprite> sprite(Sprite::create(dir.file("shown.png")));
    ASSERT_TRUE(sprite && sprite->getTexture());
    ASSERT_TRUE(cache.addImage(dir.file("unused.png")));
    AutoreleasePool::instance().drain();

    Stage::instance().purgeCachedData();
    EXPECT_EQ(cache.getTextureForKey(dir.file("unused.png")), nullptr);
    EXPECT_EQ(cache.getTextureForKey(dir.file("shown.png")), sprite->getTexture());
    cache.removeAllTextures();
}

TEST(Png, DamagedImageDataPassesTheCheckButNotTheDecoder) {
    std::vector<uint8_t> png = noisePng(64);
    // Deep inside the first IDAT: the structure stays intact, the compressed stream does not.
    for (size_t i = 60; i < 90; ++i)
        png[i] ^= 0x5a;
    ScratchDir dir;
    dir.writeBytes("damaged.png", png);
    int w = 0, h = 0;
    std::string reason;
    // The flipped bytes no longer match their chunk's CRC, so passing here shows that the check
    // does not vouch for the image data. Callers still have to handle a decode failure.
    EXPECT_TRUE(checkPngFile(dir.file("damaged.png"), w, h, reason)) << reason;
    EXPECT_EQ(w, 64);
    Image image;
    EXPECT_FALSE(decodePngFile(dir.file("damaged.png"), true, image, reason));
}

}  // namespace
}  // namespace lumi
