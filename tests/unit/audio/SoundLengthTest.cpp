/*
 * Checks the length of a sound as worked out from its bytes, first on data built in memory and
 * then on files. Small builders make MPEG frames and WAV data of known size, so each expected
 * length is plain arithmetic. Input that gives no length must yield an empty optional, not zero.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/SoundLength.hpp"

namespace lumi {
namespace {

// A frame of MPEG audio with an empty body: `header` is its four header bytes.
std::string frames(const std::string& header, size_t length, int count, const char* tag = "") {
    std::string one = header + std::string(length - header.size(), '\0');
    // The tag overwrites as many bytes as it has, so the frame keeps its length. Only the first
    // frame carries it. `length` must be at least 8, or replace throws.
    one.replace(8, std::char_traits<char>::length(tag), tag);
    std::string out;
    for (int i = 0; i < count; ++i)
        out += i == 0 ? one : header + std::string(length - header.size(), '\0');
    return out;
}

// MPEG 2 layer III, 32 kbit/s, 16 kHz, mono (as the voice lines are made): 144 bytes, 576
// samples. MPEG 1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes, 1152 samples.
const std::string kVoiceHeader = "\xFF\xF3\x48\xC0";
// The constructor stops at the zero byte, so this string holds three bytes. frames() pads by the
// string's size, and the padding supplies the fourth.
const std::string kMusicHeader = "\xFF\xFB\x90\x00";

std::string wav(uint32_t byteRate, uint32_t dataSize) {
    auto le = [](uint32_t v) {
        return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF),
                           char(v >> 24 & 0xFF)};
    };
    // The explicit length 4 keeps the zero bytes inside the literals. With two bytes per sample,
    // the sample rate is half the byte rate.
    std::string fmt = std::string("\x01\x00\x01\x00", 4) + le(byteRate / 2) + le(byteRate) +
                      std::string("\x02\x00\x10\x00", 4);
    return "RIFF" + le(36 + dataSize) + "WAVEfmt " + le(16) + fmt + "data" + le(dataSize) +
           std::string(dataSize, '\0');
}

TEST(SoundLength, ComesFromTheFramesOrTheDataSize) {
    // The last byte of this header, 0x14, is 20: the number of filler bytes that follow and must
    // be skipped.
    const std::string id3 =
        std::string("ID3\x04\x00\x00\x00\x00\x00\x14", 10) + std::string(20, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<double> seconds;
    };
    // Of the 51 music frames the first only carries information, so 50 count. The cut case keeps
    // 1390 bytes: nine whole frames take 1296, and the 94 left are too few for a tenth. The WAV
    // lasts 64000 / 32000 = 2 s.
    const Case cases[] = {
        {"voice frames", frames(kVoiceHeader, 144, 100), 100 * 576 / 16000.0},
        {"tag, information frame, frames", id3 + frames(kMusicHeader, 417, 51, "Xing"),
         50 * 1152 / 44100.0},
        {"a closing tag is no frame", frames(kVoiceHeader, 144, 10) + "TAG" + std::string(125, ' '),
         10 * 576 / 16000.0},
        {"a cut last frame does not count", frames(kVoiceHeader, 144, 10).substr(0, 144 * 10 - 50),
         9 * 576 / 16000.0},
        {"wav", wav(32000, 64000), 2.0},
        {"nothing", "", std::nullopt},
        {"not sound", std::string(500, 'a'), std::nullopt},
        {"a reserved version", frames("\xFF\xEB\x90\x00", 417, 5), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> length = soundLength(c.bytes);
        ASSERT_EQ(length.has_value(), c.seconds.has_value()) << c.what;
        if (length) {
            EXPECT_NEAR(*length, *c.seconds, 1e-9) << c.what;
        }
    }
}

TEST(SoundLength, OfAFileReadsOnlyARegularFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "sound_length";
    // Leftovers of an earlier run have to go, because mkfifo fails if the name exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string voice = (dir / "line.mp3").string();
    // The temporary stream closes at the end of the statement, so the data is on disk before it is
    // read. 250 frames last 9 s.
    std::ofstream(voice, std::ios::binary) << frames(kVoiceHeader, 144, 250);
    const std::string fifo = (dir / "fifo.mp3").string();
    // Opening a pipe for reading normally blocks until a writer comes, so a reader that skipped
    // the file type check would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    ASSERT_TRUE(soundLengthOfFile(voice).has_value());
    EXPECT_NEAR(*soundLengthOfFile(voice), 250 * 576 / 16000.0, 1e-9);
    // Neither waits for a writer nor reads a folder.
    EXPECT_FALSE(soundLengthOfFile(fifo).has_value());
    EXPECT_FALSE(soundLengthOfFile(dir.string()).has_value());
    EXPECT_FALSE(soundLengthOfFile((dir / "missing.mp3").string()).has_value());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lumi
