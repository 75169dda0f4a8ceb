// What saving a nail design of n stickers costs: the slot file built in one pass and written once
// (text, temporary file, fsync, rename, folder sync), against the sticker-by-sticker rewrite
// (read, parse and rewrite the whole file for each sticker). The one write grows linearly with n,
// the rewrite with its square; the reported complexity says which.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nails/DesignSlots.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<StickerRecord> design(int64_t n) {
    std::vector<StickerRecord> stickers;
    for (int64_t i = 0; i < n; ++i)
        stickers.push_back({"Stiker_move_" + std::to_string(i % 10 + 1) + ".png",
                            300.5f + float(i % 100), 375.25f + float(i % 495),
                            0.75f + 0.001f * float(i), float(i % 360), 0});
    return stickers;
}

// A scratch writable directory for the process.
const std::string& scratch() {
    static const std::string dir = [] {
        std::string pattern = (fs::temp_directory_path() / "lumi-save-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        lumi::FileUtils::instance().setWritablePath(pattern);
        lumi::setLogToStderr(false);
        return lumi::FileUtils::instance().getWritablePath();
    }();
    return dir;
}

void BM_SlotSavedInOneWrite(benchmark::State& state) {
    const std::string path = scratch() + "GameData_1.plist";
    const std::vector<StickerRecord> stickers = design(state.range(0));
    auto& files = lumi::FileUtils::instance();
    for (auto _ : state) {
        std::string text = slotFileText(stickers);
        lumi::FileUtils::StagedWrite staged =
            lumi::FileUtils::stageWrite(path, text.data(), text.size());
        if (!files.commitWrite(staged, false)) state.SkipWithError("write failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SlotSavedInOneWrite)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SlotSavedStickerBySticker(benchmark::State& state) {
    scratch();
    const std::vector<StickerRecord> stickers = design(state.range(0));
    for (auto _ : state) {
        lumi::FileUtils::instance().removeFile("GameData_2.plist");
        int32_t item = 0;
        for (const StickerRecord& s : stickers)
            insertObjectPosition(NailSide::Hand, s.name, s.x, s.y, s.rotation, s.scale, ++item, 2);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SlotSavedStickerBySticker)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
