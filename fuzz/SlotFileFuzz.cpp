#include "FuzzSupport.hpp"
#include "nails/DesignSlots.hpp"

using namespace lumi;

// A design slot file of the writable directory, as the painting scene reads it back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeInput(slotFileName(NailSide::Hand, 1), data, size);
    for (const StickerRecord& sticker : loadSlotStickers(NailSide::Hand, 1))
        if (!isStickerImageName(sticker.name)) __builtin_trap();
    return 0;
}
