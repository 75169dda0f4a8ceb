#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nails/NailSide.hpp"

// The design slots of the nail salon: one per nail and side, kept in the writable directory as a
// property-list sticker list and PNG pictures. The hand and the foot share the code and differ only
// in the names of their files and globals (NailSide.hpp).

bool isSlotNumber(int32_t slot);
// `pattern` with its "%d" replaced by `number`.
std::string formatSlotName(std::string_view pattern, int32_t number);
std::string slotFileName(NailSide side, int32_t slot);
std::string photoFileName(NailSide side, int32_t slot);
std::string photoMainFileName(NailSide side, int32_t slot);

// Keys of one item dictionary of a slot file.
inline constexpr const char* kKeyNameStirng = "KeyNameStirng";
inline constexpr const char* kKeyPosX = "KeyPosX";
inline constexpr const char* kKeyPosY = "KeyPosY";
inline constexpr const char* kKeyScale = "KeyScale";
inline constexpr const char* kKeyRotation = "KeyRotation";
inline constexpr const char* kItemKeyPattern = "Item_%d";

inline constexpr const char* kStickerImagePattern = "Stiker_move_%d.png";
inline constexpr int kStickerImageCount = 10;
// Sticker k of a slot carries the node tag kStickerTagBase + k.
inline constexpr int32_t kStickerTagBase = 10000;
// The most stickers a design holds: the scene adds no more, so every saved design is read back
// whole; a file with more is hostile and read only this far. No child reaches it by play.
inline constexpr size_t kMaxSlotStickers = 1000;

// True only for the names of the sticker images, so a name read from a slot file never reaches
// the file system as anything else.
bool isStickerImageName(std::string_view name);

// Stores one sticker as item `item` of the writable slot file of `slot`, rewriting the whole file.
// False, with a log line, for a slot outside 1..5, an item below 1 or a failed write.
bool insertObjectPosition(NailSide side, const std::string& name, float posX, float posY,
                          float rotation, float scale, int32_t item, int32_t slot);

// Copies the seed asset of `slot` unchanged to the writable slot file; a missing or unreadable
// seed is logged and gives an empty slot file, so the file exists afterwards.
bool copySlotSeed(NailSide side, int32_t slot);

// One sticker of a slot, as stored; the scene applies the layout ratios.
struct StickerRecord {
    std::string name;
    float x = 0;
    float y = 0;
    float scale = 1;
    float rotation = 0;
    int32_t tag = 0;
};

// The whole text of a slot file that holds `stickers` as items 1 to n in their order, built in
// one pass, so a design of n stickers is saved with one write.
std::string slotFileText(const std::vector<StickerRecord>& stickers);
// The text of the copy of the seed asset of `slot` (an empty dictionary without one); empty for
// a slot outside 1..5. Reads the asset: callable off the loop thread.
std::string seedSlotText(NailSide side, int32_t slot);

// The stickers of the writable slot file of `slot`, in item-number order, tagged contiguously
// from kStickerTagBase + 1. The file is outside input: items that are not exactly of the written
// format are skipped with a log line. A missing file is an empty slot.
std::vector<StickerRecord> loadSlotStickers(NailSide side, int32_t slot);
