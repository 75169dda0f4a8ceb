/*
 * Gives UI tests real image files to load and counts the touches that reach the scene. A fixture
 * derived from UiTest names its images and their sizes; SetUp writes them as PNG files into a
 * fresh temporary directory, points FileUtils there and then starts a scene with a listener.
 * TearDown undoes this after the stage is gone. A derived SetUp must call this one first, because
 * scene_ and the images do not exist before it.
 */
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/TextureCache.hpp"
#include "platform/storage/FileUtils.hpp"
#include "unit/core/StageFixture.hpp"

namespace lumi::test {

// A real RGBA PNG of one colour, at least 1 x 1 (zlib "stored" blocks: no compressor needed).
inline void writePng(const std::filesystem::path& path, uint32_t width, uint32_t height) {
    // Bit-by-bit CRC-32 as PNG requires. 0u - (crc & 1u) is all ones when the low bit is set and 0
    // otherwise, so the polynomial is applied without a branch.
    auto crc32 = [](const std::vector<uint8_t>& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (uint8_t b : bytes) {
            crc ^= b;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return crc ^ 0xFFFFFFFFu;
    };
    auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(v >> shift));
    };
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        // The length counts the data alone, while the checksum covers type and data; that is why
        // both are joined in body first.
        be32(file, uint32_t(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        file.insert(file.end(), body.begin(), body.end());
        be32(file, crc32(body));
    };

    std::vector<uint8_t> header;
    be32(header, width);
    be32(header, height);
    // 8 bits per channel, colour type 6 for RGBA, then the standard compression and filter methods
    // and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);

    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y) {
        // Each row starts with its filter type; 0 means the pixels are stored as they are.
        raw.push_back(0);
        for (uint32_t x = 0; x < width; ++x)
            raw.insert(raw.end(), {0xFF, 0x6F, 0xA8, 0xFF});
    }
    std::vector<uint8_t> zlib = {0x78, 0x01};
    // A stored block has a 16-bit length, so longer data is split. An image of 300 x 200 has 200 *
    // (1 + 1200) = 240200 bytes and takes four blocks.
    for (size_t at = 0; at < raw.size(); at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        zlib.push_back(at + n >= raw.size() ? 1 : 0);
        // Length and its complement are written low byte first, unlike the big-endian numbers in
        // the rest of the file.
        zlib.insert(zlib.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        zlib.insert(zlib.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    }
    // Adler-32 of the uncompressed bytes, which closes the zlib stream.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    be32(zlib, (b << 16) | a);
    chunk("IDAT", zlib);
    chunk("IEND", {});

    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

struct ImageFile {
    const char* name;
    uint32_t width;
    uint32_t height;
};

// A running scene whose images come from a temporary asset directory, with an all-at-once
// listener on the scene that counts the touches reaching it.
class UiTest : public StageTest {
  protected:
    explicit UiTest(std::vector<ImageFile> images) : images_(std::move(images)) {}

    void SetUp() override {
        StageTest::SetUp();
        // The process id keeps parallel test runs apart, and the counter separates the tests
        // within one process.
        static int counter = 0;
        assets_ = std::filesystem::temp_directory_path() /
                  ("lumi-ui-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(assets_);
        for (const ImageFile& image : images_)
            writePng(assets_ / image.name, image.width, image.height);
        previousAssets_ = FileUtils::instance().getAssetDirectory();
        FileUtils::instance().setAssetDirectory(assets_.string());
        // Textures loaded by an earlier test must not stand in for new files that have the same
        // name.
        TextureCache::instance().removeAllTextures();

        scene_ = runScene();
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { ++sceneBegan_; };
        listener->onTouchesMoved = [this](const std::vector<Touch*>&, Event*) { ++sceneMoved_; };
        listener->onTouchesEnded = [this](const std::vector<Touch*>&, Event*) { ++sceneEnded_; };
        stage.eventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene_);
    }

    void TearDown() override {
        // The stage goes first, so its nodes are finished with the textures and files before these
        // are removed.
        StageTest::TearDown();
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().setAssetDirectory(previousAssets_);
        // With an error code, a failed clean-up does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    Scene* scene_ = nullptr;
    int sceneBegan_ = 0;
    int sceneMoved_ = 0;
    int sceneEnded_ = 0;

  private:
    std::vector<ImageFile> images_;
    std::filesystem::path assets_;
    std::string previousAssets_;
};

}  // namespace lumi::test
