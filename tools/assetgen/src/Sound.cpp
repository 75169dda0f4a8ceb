// Voice lines through flite, effects and music synthesised here; both encoded by lame.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Gen.hpp"

// Turns one job into a finished sound file by way of a temporary WAV. Voice jobs have flite write
// that WAV and then cut its lead-in in place; other jobs layer tones and noise in a float buffer,
// scale it and write it as 16-bit mono. The WAV is then copied or handed to lame, depending on the
// output path's ending, and removed. Helpers report failure by returning false, and the entry
// point passes that on with a message in the error string.
extern char** environ;

namespace assetgen {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Runs a program found through PATH and waits for it. No shell is involved, so spaces and quotes
// in an argument reach the program unchanged. The list must hold at least the program name, since
// both argv[0] and the error messages use it.
bool run(const std::vector<std::string>& args, std::string& error) {
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, so args must stay alive and unmodified until
    // the spawn returns. The list has to end with a null pointer.
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Only stdout is discarded; stderr is inherited, so the tool's own complaints still show.
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        error = "cannot start " + args[0];
        return false;
    }
    int status = 0;
    // A child killed by a signal counts as failed too. Where the spawn itself cannot report a
    // failed exec, the child exits with 127 and is caught here.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = args[0] + " failed";
        return false;
    }
    return true;
}

// Writes a 44-byte header and then the samples. The integers go out in host byte order, so this
// relies on a little-endian machine, as RIFF requires. For 100 samples, bytes is 200, the RIFF
// size field is 236 and the file is 244 bytes long.
bool writeWav(const std::string& path, const std::vector<float>& samples) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float s : samples) {
        // The clamp keeps out-of-range samples from overflowing 16 bits; full scale maps to 32000,
        // a little below the limit of 32767.
        const auto v = int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000.0f));
        u16(uint16_t(v));
    }
    return bool(f);
}

// Cuts the quiet a speech synthesiser puts before the first word, keeping 10 ms of it, so that
// a prompt is heard as soon as it is asked for. 16-bit PCM only; anything else is left alone.
bool trimLeadingSilence(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    // Builds the value from single bytes, highest first, so the result depends on neither host
    // byte order nor alignment.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k)
            v = v << 8 | uint8_t(bytes[at + size_t(k)]);
        return v;
    };
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") return false;
    // Chunks start at byte 12, after "RIFF", the size and "WAVE". That also lets data == 0 mean
    // that no data chunk was found.
    size_t at = 12, data = 0, dataSize = 0;
    uint32_t rate = 0, channels = 0, bits = 0;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        const size_t size = u32(at + 4);
        if (id == "fmt " && at + 24 <= bytes.size()) {
            // Channels and bits are 16-bit fields read through the 32-bit reader; the mask drops
            // the neighbouring field in the upper half.
            channels = u32(at + 10) & 0xffff;
            rate = u32(at + 12);
            bits = u32(at + 22) & 0xffff;
        } else if (id == "data") {
            data = at + 8;
            // The stated size is capped at what the file really holds, so a truncated file or an
            // oversized length cannot lead the scan past the buffer.
            dataSize = std::min(size, bytes.size() - data);
            break;
        }
        // RIFF pads odd-sized chunks to an even length: a chunk of size 5 advances 8 + 5 + 1 = 14
        // bytes.
        at += 8 + size + (size & 1);
    }
    // The walk stops at the data chunk, so a format chunk placed after it leaves channels at 0 and
    // is refused here. The caller treats false as a failed job, whereas a clip with nothing to cut
    // returns true.
    if (!data || bits != 16 || channels == 0 || rate == 0) return false;
    const size_t frame = 2 * channels, frames = dataSize / frame;
    // Starting at frames means "nothing loud found", and the loop runs only while that still
    // holds.
    size_t first = frames;
    for (size_t i = 0; i < frames * channels && first == frames; ++i) {
        const int16_t v = int16_t(uint16_t(uint8_t(bytes[data + 2 * i])) |
                                  uint16_t(uint8_t(bytes[data + 2 * i + 1])) << 8);
        // Dividing by the channel count gives a whole frame, so the cut never swaps channels: in
        // stereo, sample 7 belongs to frame 3.
        if (std::abs(int(v)) > 328) first = i / channels;  // 1 % of full scale
    }
    // At 16000 Hz with the first loud frame at 4000, keep is 160 and cut is 3840. The subtraction
    // is guarded because the values are unsigned.
    const size_t keep = rate / 100, cut = first > keep ? first - keep : 0;
    // A wholly quiet clip has first == frames and would otherwise be cut down to its last 10 ms;
    // it is left as it is.
    if (cut == 0 || first == frames) return true;
    // Everything up to the samples is kept byte for byte. Chunks after the data are dropped, as is
    // a trailing partial frame.
    std::vector<char> out(bytes.begin(), bytes.begin() + long(data));
    out.insert(out.end(), bytes.begin() + long(data + cut * frame),
               bytes.begin() + long(data + frames * frame));
    const uint32_t newData = uint32_t((frames - cut) * frame);
    auto put = [&](size_t pos, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out[pos + size_t(k)] = char(v >> (8 * k) & 0xff);
    };
    // The two length fields must match the shorter file: the data size sits just before the
    // samples, and the RIFF size at byte 4 excludes the first 8 bytes.
    put(data - 4, newData);
    put(4, uint32_t(out.size() - 8));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), long(out.size()));
    return bool(f);
}

// A mono buffer that tone() and noise() add into, so layers may overlap and their sum may exceed
// 1. Call normalise() after the last layer, as it scales by the peak of the whole mix, and
// fadeEdges() after that.
struct Synth {
    std::vector<float> buf;
    Rng rng;
    bool wrap = false;  // sound past the end continues at the start (a loop)
    explicit Synth(double seconds, unsigned seed) : buf(size_t(seconds * kRate)), rng(seed) {}

    // A sine partial set with an attack/decay envelope and a pitch glide.
    void tone(double t0, double dur, double f0, double f1, double amp, double attack = 0.005,
              double harmonics = 0.3) {
        // Phase is accumulated rather than computed as f * t, so the pitch can glide without jumps
        // in the waveform.
        double phase = 0;
        const size_t a = size_t(t0 * kRate), n = size_t(dur * kRate);
        for (size_t i = 0; i < n && (wrap || a + i < buf.size()); ++i) {
            const double t = double(i) / kRate, u = t / dur;
            const double f = f0 + (f1 - f0) * u;
            phase += 2 * kPi * f / kRate;
            // A linear rise over attack seconds multiplied by a squared fall across the whole
            // duration: halfway through, the level is 0.25, and it nears zero at the end, so notes
            // stop without a click.
            const double env = std::min(1.0, t / attack) * std::pow(1 - u, 2.0);
            // The modulo matters only when wrap is set; otherwise the loop condition has already
            // stopped at the buffer's end. Wrapping needs a non-empty buffer.
            buf[(a + i) % buf.size()] += float(amp * env *
                                               (std::sin(phase) + harmonics * std::sin(2 * phase) +
                                                harmonics * 0.4 * std::sin(3 * phase)));
        }
    }
    // Filtered noise: lp in 0..1 (higher is brighter), amplitude shaped by env(u).
    template <class Env>
    void noise(double t0, double dur, double amp, double lp, Env env) {
        double y = 0, y2 = 0;
        const size_t a = size_t(t0 * kRate), n = size_t(dur * kRate);
        // Noise is cut at the end of the buffer even when wrap is set.
        for (size_t i = 0; i < n && a + i < buf.size(); ++i) {
            const double x = rng.uni() * 2 - 1;
            // Two one-pole low-pass filters in series give a steeper roll-off than one. The 2.5
            // below makes up for some of the level they take away.
            y += lp * (x - y);
            y2 += lp * (y - y2);
            buf[a + i] += float(amp * env(double(i) / n) * (y2 * 2.5));
        }
    }
    void normalise(double peak) {
        // The tiny starting peak avoids a division by zero on a silent buffer.
        float m = 1e-6f;
        for (float s : buf)
            m = std::max(m, std::fabs(s));
        for (float& s : buf)
            s = float(s / m * peak);
    }
    void fadeEdges(double secs) {
        // Capping at half the buffer keeps the two ramps from overlapping. If n is 0, the loop and
        // its division are skipped.
        const size_t n = std::min(buf.size() / 2, size_t(secs * kRate));
        for (size_t i = 0; i < n; ++i) {
            const float g = float(i) / float(n);
            buf[i] *= g;
            buf[buf.size() - 1 - i] *= g;
        }
    }
};

// Equal temperament: 12 gives 880 Hz, -12 gives 220 Hz and 3 gives about 523 Hz.
double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// The music loop: 26 bars in C major (A, B, A an octave up, a turnaround), 31.2 s. Notes that
// ring past the end are folded onto the start, so the loop's seam is as full as any bar.
std::vector<float> music(unsigned seed) {
    // Seconds per beat, so a four-beat bar lasts 1.2 s.
    constexpr double beat = 0.3;
    constexpr int bars = 26;
    Synth s(bars * 4 * beat, seed);
    // Must be set before any note is added. The last bar starts at 30.0 s and its pad lasts 1.8 s,
    // so the final 0.6 s lands on the opening of the loop.
    s.wrap = true;
    // Chord roots and thirds in semitones from A4: C, Am, F, G, Em.
    const int C[3] = {-9, -5, -2}, Am[3] = {-12, -9, -5}, F[3] = {-4, 0, 3}, G[3] = {-2, 2, 5},
              Em[3] = {-5, -2, 2};
    // One entry per bar. If bars grows without new entries, the rest become null pointers that the
    // loop dereferences; the section limits 8, 16 and 24 below depend on the same layout.
    const int* chords[bars] = {C, Am, F, G, C,  Am, F, G, F,  G, Em, Am, F,
                               G, C,  C, C, Am, F,  G, C, Am, F, G,  F,  G};
    const int melodyA[32] = {3, 7, 10, 7,  8,  7,  3, 5, 3, 5, 7, 12, 10, 8, 7, 5,
                             3, 7, 10, 15, 12, 10, 8, 7, 5, 7, 8, 10, 7,  5, 3, 3};
    const int melodyB[32] = {8, 10, 12, 10, 10, 12, 14, 12, 7,  8,  10, 7,  12, 10, 7, 3,
                             8, 10, 12, 15, 14, 12, 10, 14, 15, 14, 12, 10, 3,  5,  7, 10};
    const int turn[8] = {12, 10, 8, 7, 10, 8, 7, 5};
    for (int bar = 0; bar < bars; ++bar) {
        const int* c = chords[bar];
        const double t = bar * 4 * beat;
        const int root = c[0] - 12;
        s.tone(t, beat * 3, noteHz(root), noteHz(root), 0.35, 0.01, 0.5);
        // The second bass note enters on the third beat; in odd bars it moves up 7 semitones, a
        // fifth.
        s.tone(t + beat * 2, beat * 3, noteHz(root + (bar % 2 ? 7 : 0)),
               noteHz(root + (bar % 2 ? 7 : 0)), 0.3, 0.01, 0.5);
        // A soft pad under every bar, ringing into the next, keeps the level from dipping
        // between the plucked notes.
        for (int k = 0; k < 3; ++k)
            s.tone(t, beat * 6, noteHz(c[k]), noteHz(c[k]), 0.1, 0.3, 0.1);
        const bool arpeggio = bar >= 8 && bar < 16;
        for (int b = 0; b < 4; ++b)
            for (int k = 0; k < 3; ++k) {
                if (arpeggio) {
                    // The starting chord note rotates with the beat, and the third note of each
                    // group is raised an octave: beat 1 plays c[1], c[2], then c[0] + 12.
                    const int n = c[(b + k) % 3] + (k == 2 ? 12 : 0);
                    s.tone(t + b * beat + k * beat / 3, beat * 0.6, noteHz(n), noteHz(n), 0.08,
                           0.005, 0.2);
                } else {
                    // Chord notes start 10 ms apart, like a light strum.
                    s.tone(t + b * beat + 0.01 * k, beat * 1.5, noteHz(c[k]), noteHz(c[k]), 0.09,
                           0.01, 0.2);
                }
            }
        for (int n = 0; n < 4; ++n) {
            int m;
            double amp = 0.22;
            if (bar < 8) {
                m = melodyA[(bar * 4 + n) % 32];
            } else if (bar < 16) {
                m = melodyB[((bar - 8) * 4 + n) % 32];
            } else if (bar < 24) {
                m = melodyA[((bar - 16) * 4 + n) % 32] + 12;
                amp = 0.15;
                // a bell an octave below answers every other beat
                if (n % 2)
                    s.tone(t + n * beat, beat * 1.8, noteHz(m - 9), noteHz(m - 9), 0.1, 0.003,
                           0.05);
            } else {
                // Bars 24 and 25 use indexes 0 to 7, exactly the length of turn.
                m = turn[(bar - 24) * 4 + n];
            }
            s.tone(t + n * beat, beat * 1.8, noteHz(m + 3), noteHz(m + 3), amp, 0.008, 0.25);
        }
    }
    s.normalise(0.5);
    return s.buf;
}

// Each branch picks a buffer length, adds its layers and normalises last; the differing peaks set
// how loud the effects are relative to each other.
std::vector<float> effect(const std::string& kind, unsigned seed) {
    if (kind == "tap") {
        Synth s(0.12, seed);
        s.tone(0, 0.1, 900, 700, 0.8, 0.002, 0.2);
        s.noise(0, 0.02, 0.3, 0.6, [](double u) { return 1 - u; });
        s.normalise(0.6);
        return s.buf;
    }
    if (kind == "pop") {
        Synth s(0.18, seed);
        s.tone(0, 0.16, 400, 1200, 0.8, 0.002, 0.1);
        s.normalise(0.6);
        return s.buf;
    }
    if (kind == "soft_tap") {
        Synth s(0.15, seed);
        s.tone(0, 0.13, 660, 620, 0.8, 0.003, 0.5);
        s.normalise(0.45);
        return s.buf;
    }
    if (kind == "delete") {
        Synth s(0.3, seed);
        s.tone(0, 0.28, 700, 220, 0.8, 0.003, 0.3);
        s.normalise(0.55);
        return s.buf;
    }
    if (kind == "sparkle") {
        Synth s(0.9, seed);
        const int notes[] = {3, 7, 10, 15, 19, 22};
        for (int i = 0; i < 6; ++i)
            s.tone(i * 0.07, 0.5, noteHz(notes[i] + 12), noteHz(notes[i] + 12), 0.4, 0.003, 0.1);
        s.noise(0, 0.6, 0.08, 0.9, [](double u) { return (1 - u) * (1 - u); });
        s.normalise(0.55);
        return s.buf;
    }
    if (kind == "chime") {
        Synth s(0.6, seed);
        s.tone(0, 0.5, noteHz(7), noteHz(7), 0.5, 0.003, 0.2);
        s.tone(0.08, 0.5, noteHz(14), noteHz(14), 0.4, 0.003, 0.2);
        s.normalise(0.5);
        return s.buf;
    }
    if (kind == "rub") {
        Synth s(0.45, seed);
        // A single swell with a flutter on top: the second factor moves between 0.2 and 1.0, about
        // six times over the clip.
        s.noise(0, 0.45, 0.6, 0.08,
                [](double u) { return std::sin(kPi * u) * (0.6 + 0.4 * std::sin(u * 40)); });
        s.normalise(0.35);
        return s.buf;
    }
    if (kind == "shower") {
        Synth s(2.0, seed);
        s.noise(0, 2.0, 0.6, 0.5, [](double) { return 1.0; });
        s.noise(0, 2.0, 0.3, 0.08, [](double) { return 1.0; });
        s.normalise(0.3);
        // The noise has a constant level, so without these 10 ms ramps it would start and stop
        // abruptly.
        s.fadeEdges(0.01);
        return s.buf;
    }
    if (kind == "spray") {
        Synth s(0.5, seed);
        // The burst reaches full gain at u = 0.05, which is 25 ms in, then falls steadily.
        s.noise(0, 0.5, 0.7, 0.85, [](double u) { return std::min(1.0, u * 20) * (1 - u); });
        s.normalise(0.35);
        return s.buf;
    }
    if (kind == "swish") {
        Synth s(0.4, seed);
        s.noise(0, 0.4, 0.7, 0.2, [](double u) { return std::sin(kPi * u); });
        s.normalise(0.35);
        return s.buf;
    }
    if (kind == "click") {
        Synth s(0.12, seed);
        s.noise(0, 0.012, 0.9, 0.9, [](double u) { return 1 - u; });
        s.tone(0.01, 0.08, 2200, 1800, 0.4, 0.001, 0.0);
        s.normalise(0.5);
        return s.buf;
    }
    if (kind == "stretch") {
        Synth s(0.35, seed);
        s.tone(0, 0.3, 200, 520, 0.6, 0.01, 0.6);
        s.tone(0.28, 0.06, 900, 700, 0.5, 0.001, 0.1);
        s.normalise(0.5);
        return s.buf;
    }
    if (kind == "jingle") {
        Synth s(1.6, seed);
        const int notes[] = {3, 7, 10, 15, 10, 15, 19};
        // The last note starts at 0.96 s and lasts 0.7 s, so the buffer end drops its final 0.06
        // s, where the envelope is already below 1 %.
        for (int i = 0; i < 7; ++i)
            s.tone(i * 0.16, i == 6 ? 0.7 : 0.3, noteHz(notes[i]), noteHz(notes[i]), 0.4, 0.005,
                   0.3);
        s.normalise(0.55);
        return s.buf;
    }
    // Any kind not matched above ends up here, not just a music job.
    return music(seed);
}

}  // namespace

bool makeSound(const Job& job, const std::string& path, const std::string& tmpDir,
               std::string& error) {
    namespace fs = std::filesystem;
    // The name depends only on the job name, so jobs sharing a name and a tmpDir would overwrite
    // each other's WAV if run at the same time.
    const std::string wav = tmpDir + "/" + std::to_string(hashSeed(job.name)) + ".wav";
    if (job.family == "voice") {
        const std::string words = job.params.value("text", std::string("hello"));
        // Flite's female voice, raised to a young girl's pitch and spoken a little slower: of
        // the voices and pitches tried, the one a speech recogniser understands best
        // (docs/assets/README.md).
        if (!run({"flite", "-voice", "slt", "--setf", "int_f0_target_mean=220", "--setf",
                  "duration_stretch=1.1", "-t", words, "-o", wav},
                 error))
            return false;
        if (!trimLeadingSilence(wav)) {
            error = "cannot trim " + wav;
            return false;
        }
    } else {
        // The seed comes from the job name, so renaming a job can change the noise in its effect.
        if (!writeWav(wav,
                      effect(job.params.value("kind", std::string("tap")), hashSeed(job.name)))) {
            error = "cannot write " + wav;
            return false;
        }
    }
    bool ok = true;
    // The match is case-sensitive and needs at least one character before the extension; every
    // other path goes to lame.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0) {
        std::error_code ec;
        fs::copy_file(wav, path, fs::copy_options::overwrite_existing, ec);
        ok = !ec;
        if (!ok) error = "cannot copy wav";
    } else {
        ok = run({"lame", "--quiet", "-b", "64", wav, path}, error);
    }
    // A failed removal is ignored on purpose of the separate ec: it does not change the result.
    std::error_code ec;
    fs::remove(wav, ec);
    return ok;
}

}  // namespace assetgen
