/*
 * Works out a sound's playing time from its bytes. soundLengthOfFile reads the start of the file
 * and hands it to soundLength, which tries RIFF/WAVE chunks first and then walks MPEG frames. That
 * walk skips a leading ID3v2 tag, asks frameAt about the current position, and either jumps over a
 * whole frame, adding its time, or moves on one byte.
 */
#include "platform/audio/SoundLength.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/storage/FileUtils.hpp"

namespace lumi {

namespace {

constexpr size_t kMaxRead = size_t(16) << 20;

uint32_t byteAt(std::string_view b, size_t i) {
    // Plain char may be signed; without the cast a byte such as 0xFF would widen to 0xFFFFFFFF and
    // spoil the shifts and ors built on it.
    return static_cast<unsigned char>(b[i]);
}

uint32_t le32(std::string_view b, size_t i) {
    return byteAt(b, i) | byteAt(b, i + 1) << 8 | byteAt(b, i + 2) << 16 | byteAt(b, i + 3) << 24;
}

struct Frame {
    size_t length = 0;
    int samples = 0;
    int rate = 0;
};

// The MPEG audio frame whose header starts at `at`, or a zero length where there is none.
Frame frameAt(std::string_view b, size_t at) {
    if (at + 4 > b.size()) return {};
    const uint32_t h =
        byteAt(b, at) << 24 | byteAt(b, at + 1) << 16 | byteAt(b, at + 2) << 8 | byteAt(b, at + 3);
    if ((h & 0xFFE00000u) != 0xFFE00000u) return {};
    const int version = int(h >> 19 & 3);  // 0: 2.5, 2: 2, 3: 1
    // The header stores layers backwards: bits 3 give layer I, 1 give layer III, and the reserved
    // 0 becomes 4, rejected below.
    const int layer = 4 - int(h >> 17 & 3);
    const int bitrateIndex = int(h >> 12 & 15);
    const int rateIndex = int(h >> 10 & 3);
    const int padding = int(h >> 9 & 1);
    // Reserved values and the free-format bitrate index 0 give no computable length. Refusing them
    // also keeps the table lookups below in range and the bitrate above zero.
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return {};
    const bool mpeg1 = version == 3;
    static constexpr std::array<std::array<int, 15>, 5> kKbps = {{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // 2, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},  // 2, layers II, III
    }};
    static constexpr std::array<int, 3> kRates = {44100, 48000, 32000};
    const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const int bitrate = kKbps[size_t(table)][size_t(bitrateIndex)] * 1000;
    const int rate = kRates[size_t(rateIndex)] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    Frame f;
    f.rate = rate;
    if (layer == 1) {
        f.samples = 384;
        f.length = size_t((12 * bitrate / rate + padding) * 4);
    } else {
        f.samples = layer == 3 && !mpeg1 ? 576 : 1152;
        // MPEG-1 layer III at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 truncates to 417
        // bytes, or 418 with padding.
        f.length = size_t(f.samples / 8 * bitrate / rate + padding);
    }
    return f;
}

size_t id3v2Length(std::string_view b) {
    if (b.size() < 10 || b.substr(0, 3) != "ID3") return 0;
    size_t size = 0;
    for (size_t i = 6; i < 10; ++i)
        size = size << 7 | (byteAt(b, i) & 0x7F);
    const bool footer = (byteAt(b, 5) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

std::optional<double> mpegLength(std::string_view b) {
    size_t at = id3v2Length(b);
    double seconds = 0;
    bool first = true, any = false;
    while (at + 4 <= b.size()) {
        const Frame f = frameAt(b, at);
        // A header whose frame runs past the end is a cut file's last, partial frame.
        if (f.length < 4 || at + f.length > b.size()) {
            // An ID3v1 tag after the audio ends the walk, so its text is not searched for headers.
            if (any && b.substr(at, 3) == "TAG") break;
            ++at;  // junk between frames: look for the next header
            continue;
        }
        const std::string_view body = b.substr(at, f.length);
        // The encoder's information frame carries no sound.
        const bool info = first && (body.find("Xing") != std::string_view::npos ||
                                    body.find("Info") != std::string_view::npos);
        if (!info) {
            seconds += double(f.samples) / f.rate;
            any = true;
        }
        // Only the first whole frame can be the information frame; later ones count even if their
        // data happens to contain those letters.
        first = false;
        at += f.length;
    }
    if (!any) return std::nullopt;
    return seconds;
}

std::optional<double> wavLength(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
    uint32_t byteRate = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = le32(b, at + 4);
        // The byte rate lies 8 bytes into the chunk's body, which itself starts 8 bytes after the
        // id.
        if (id == "fmt " && at + 20 <= b.size()) byteRate = le32(b, at + 16);
        if (id == "data") {
            if (byteRate == 0) return std::nullopt;
            // A cut file holds less than its header claims, so only the bytes present are counted.
            const size_t available = std::min<size_t>(size, b.size() - (at + 8));
            return double(available) / byteRate;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> soundLength(std::string_view bytes) {
    // WAV goes first because its check is strict, while the MPEG walk searches past junk and could
    // take sample bytes for a frame header.
    if (auto wav = wavLength(bytes)) return wav;
    return mpegLength(bytes);
}

std::optional<double> soundLengthOfFile(const std::string& path) {
    std::optional<std::vector<uint8_t>> bytes = FileUtils::readFileStart(path, kMaxRead);
    if (!bytes) return std::nullopt;
    return soundLength({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}

}  // namespace lumi
