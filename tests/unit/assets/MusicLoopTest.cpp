// The music loop of the generated pack as the game's mixer decodes and repeats it: long enough
// not to wear on a listener, and seamless where its end runs into its start again.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "unit/assets/Pack.hpp"

namespace {

constexpr int kRate = 22050;

// Root mean square level of each window of `window` samples, from `begin` on.
std::vector<double> levels(const std::vector<int16_t>& pcm, size_t begin, size_t end,
                           size_t window) {
    std::vector<double> out;
    for (size_t at = begin; at + window <= end; at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(pcm[i]) * pcm[i];
        out.push_back(std::sqrt(sum / double(window)));
    }
    return out;
}

TEST(MusicLoop, IsLongAndRunsFromItsEndIntoItsStartWithoutADrop) {
    const std::filesystem::path pack = lumi::test::packDir();
    ASSERT_TRUE(std::filesystem::is_directory(pack)) << "no generated asset pack at " << pack;
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0), 0) << Mix_GetError();
    Mix_Chunk* chunk = Mix_LoadWAV((pack / "bg_music.mp3").c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    std::vector<int16_t> pcm(chunk->alen / 2);
    std::copy_n(chunk->abuf, pcm.size() * 2, reinterpret_cast<Uint8*>(pcm.data()));
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    EXPECT_GE(double(pcm.size()) / kRate, 30.0) << "seconds of music";
    // Decoded to the loop's own length, a whole number of its 0.3 s beats: an encoder's delay or
    // padding left in would be a gap at every repeat.
    EXPECT_EQ(pcm.size() % (kRate * 3 / 10), 0u) << pcm.size() << " samples";
    // The loop as heard: its last second, then its first second again, in windows of 20 ms.
    const size_t second = kRate, window = kRate / 50;
    ASSERT_GT(pcm.size(), 4 * second);
    std::vector<int16_t> seam(pcm.end() - second, pcm.end());
    seam.insert(seam.end(), pcm.begin(), pcm.begin() + second);
    // Music breathes between its notes; a seam must be no quieter than those breaths, which
    // the quietest twentieth of the loop's own windows stands for.
    std::vector<double> whole = levels(pcm, 0, pcm.size(), window);
    std::sort(whole.begin(), whole.end());
    const double quiet = whole[whole.size() / 20];
    ASSERT_GT(quiet, 0.0);
    std::vector<double> across = levels(seam, 0, seam.size(), window);
    for (size_t i = 0; i < across.size(); ++i)
        EXPECT_GT(across[i], quiet * 0.5)
            << "level drop " << (double(i * window) - double(second)) / kRate * 1000
            << " ms from the seam";
}

}  // namespace
