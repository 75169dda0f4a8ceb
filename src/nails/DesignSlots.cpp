/*
 * Keeps the stickers of each nail design as property lists, one writable file per slot. Saving
 * turns records into a dictionary of numbered items, written directly or handed back as XML text
 * for the caller to store. Loading goes the other way and checks every item before it becomes a
 * record, so one bad item costs only itself. Seeds are read from the asset directory alone. The
 * functions that read or write a slot's content check its number first; those that only form file
 * names do not.
 */
#include "nails/DesignSlots.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/PropertyList.hpp"
#include "platform/storage/Value.hpp"

using namespace lumi;

namespace {

constexpr const char* kLogTag = "nails";
constexpr std::string_view kItemPrefix = "Item_";
// A hostile file could hold any number of bad entries; the log keeps the first few.
constexpr int kMaxLoggedFaults = 20;

// Text from a data file, made safe and short for a log line.
std::string shown(std::string_view text) {
    constexpr size_t kMax = 60;
    std::string out;
    for (char c : text.substr(0, kMax)) {
        auto byte = static_cast<unsigned char>(c);
        out += (byte >= 0x20 && byte < 0x7f) ? c : '?';
    }
    if (text.size() > kMax) out += "...";
    return out;
}

// Counts the faults of one file and logs them up to the limit; the destructor reports the rest,
// whichever way the scope is left. With 25 faults that is 20 lines and then "5 more entries
// skipped".
class FaultLog {
  public:
    explicit FaultLog(std::string file) : file_(std::move(file)) {}

    void add(const std::string& what) {
        if (++count_ <= kMaxLoggedFaults) log(kLogTag, file_ + ": " + what);
    }

    ~FaultLog() {
        if (count_ > kMaxLoggedFaults)
            logf(kLogTag, "%s: %d more entries skipped", file_.c_str(), count_ - kMaxLoggedFaults);
    }

  private:
    std::string file_;
    int count_ = 0;
};

// The number of an "Item_<n>" key, n a positive 32-bit integer written without sign or leading
// zeros, so no two keys name the same item.
std::optional<int32_t> itemNumber(std::string_view key) {
    if (!key.starts_with(kItemPrefix)) return std::nullopt;
    std::string_view digits = key.substr(kItemPrefix.size());
    // INT32_MAX has ten digits, so longer text cannot fit, and ten digits cannot overflow the
    // int64_t below. Refusing a leading '0' rules out both "Item_0" and "Item_01".
    if (digits.empty() || digits.size() > 10 || digits.front() == '0') return std::nullopt;
    // from_chars would accept a minus sign, so the characters are checked first.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Ten digits can still be too large: 3000000000 parses into n but exceeds INT32_MAX and is
    // refused.
    if (ec != std::errc() || end != digits.data() + digits.size() || n > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(n);
}

// The test is made on the float that will be stored, so a number too large for float, such as
// 1e300, is refused too.
std::optional<float> finiteNumber(const Value& value) {
    auto v = parseReal(value.asString());
    if (!v) return std::nullopt;
    auto f = static_cast<float>(*v);
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

// Gives a complete record or nothing, logging the first fault found. The tag is left at 0 for
// loadSlotStickers to set.
std::optional<StickerRecord> readItem(int32_t number, const Value& value, FaultLog& faults) {
    std::string item = "Item_" + std::to_string(number);
    if (value.getType() != Value::Type::Map) {
        faults.add(item + " is not a dictionary");
        return std::nullopt;
    }
    const ValueMap& fields = value.asValueMap();
    // All keys are checked up front, so the at() calls below cannot throw.
    for (const char* key : {kKeyNameStirng, kKeyPosX, kKeyPosY, kKeyScale, kKeyRotation}) {
        if (!fields.contains(key)) {
            faults.add(item + " lacks " + key);
            return std::nullopt;
        }
    }
    StickerRecord record;
    record.name = fields.at(kKeyNameStirng).asString();
    if (!isStickerImageName(record.name)) {
        faults.add(item + ": \"" + shown(record.name) + "\" is not a sticker image");
        return std::nullopt;
    }
    struct Field {
        const char* key;
        float StickerRecord::*member;
    };
    // Pairs each key with the member it fills, so the four numbers share one check and one log
    // message.
    for (Field field :
         {Field{kKeyPosX, &StickerRecord::x}, Field{kKeyPosY, &StickerRecord::y},
          Field{kKeyScale, &StickerRecord::scale}, Field{kKeyRotation, &StickerRecord::rotation}}) {
        const Value& stored = fields.at(field.key);
        auto v = finiteNumber(stored);
        if (!v) {
            faults.add(item + ": " + field.key + " \"" + shown(stored.asString()) +
                       "\" is not a finite number");
            return std::nullopt;
        }
        record.*field.member = *v;
    }
    return record;
}

bool checkSlot(int32_t slot, const char* operation) {
    if (isSlotNumber(slot)) return true;
    logf(kLogTag, "%s: no slot %d", operation, static_cast<int>(slot));
    return false;
}

}  // namespace

bool isSlotNumber(int32_t slot) {
    return slot >= 1 && slot <= kNailSlotCount;
}

// Replaces only the first "%d" and does no other formatting: "Item_%d" with 7 gives "Item_7", and
// a pattern without "%d" comes back unchanged.
std::string formatSlotName(std::string_view pattern, int32_t number) {
    std::string out(pattern);
    if (auto at = out.find("%d"); at != std::string::npos)
        out.replace(at, 2, std::to_string(number));
    return out;
}

std::string slotFileName(NailSide side, int32_t slot) {
    return formatSlotName(nailSide(side).slotFile, slot);
}

std::string photoFileName(NailSide side, int32_t slot) {
    return formatSlotName(nailSide(side).photo, slot);
}

std::string photoMainFileName(NailSide side, int32_t slot) {
    return formatSlotName(nailSide(side).photoMain, slot);
}

// Compares with each generated name in full, so "Stiker_move_10.png" passes while
// "Stiker_move_01.png" or a name with a directory in front does not.
bool isStickerImageName(std::string_view name) {
    for (int k = 1; k <= kStickerImageCount; ++k)
        if (name == formatSlotName(kStickerImagePattern, k)) return true;
    return false;
}

namespace {

// Rotation comes before scale here, unlike in StickerRecord. All four are floats, so swapped
// arguments would still compile.
Value itemValue(const std::string& name, float posX, float posY, float rotation, float scale) {
    return Value(ValueMap{
        {kKeyNameStirng, Value(name)},
        {kKeyPosX, Value(posX)},
        {kKeyPosY, Value(posY)},
        {kKeyScale, Value(scale)},
        {kKeyRotation, Value(rotation)},
    });
}

}  // namespace

bool insertObjectPosition(NailSide side, const std::string& name, float posX, float posY,
                          float rotation, float scale, int32_t item, int32_t slot) {
    if (!checkSlot(slot, "insertObjectPosition")) return false;
    if (item < 1) {
        logf(kLogTag, "insertObjectPosition: no item %d", static_cast<int>(item));
        return false;
    }
    // The full writable path: an asset seed of the same name must not be read instead.
    std::string path = FileUtils::instance().writablePathFor(slotFileName(side, slot));
    ValueMap root = PropertyList::readDictionary(path);
    // An item already stored under this number is replaced; the other items read from the file are
    // written back with it.
    root.insert_or_assign(formatSlotName(kItemKeyPattern, item),
                          itemValue(name, posX, posY, rotation, scale));
    return PropertyList::writeDictionary(root, path);
}

namespace {

ValueMap seedDictionary(NailSide side, int32_t slot) {
    auto& files = FileUtils::instance();
    std::string name = slotFileName(side, slot);
    ValueMap seed;
    // Only the asset directory, by an absolute path: a lookup by name would fall back to the
    // writable copy itself.
    std::error_code ec;
    // The path stays empty when there is no asset directory, and the check below then takes the
    // no-seed branch. The error_code overloads report a failed lookup through ec instead of
    // throwing.
    std::filesystem::path assetPath;
    if (!files.getAssetDirectory().empty())
        assetPath = std::filesystem::absolute(files.getAssetDirectory() + name, ec);
    if (!ec && !assetPath.empty() && std::filesystem::is_regular_file(assetPath, ec))
        seed = PropertyList::readDictionary(assetPath.string());
    else
        log(kLogTag, "no seed asset " + name + "; the slot is saved empty");
    return seed;
}

}  // namespace

// Whatever the writable slot file held before is replaced by the seed, not merged with it.
bool copySlotSeed(NailSide side, int32_t slot) {
    if (!checkSlot(slot, "copySlotSeed")) return false;
    return PropertyList::writeDictionary(
        seedDictionary(side, slot),
        FileUtils::instance().writablePathFor(slotFileName(side, slot)));
}

std::string slotFileText(const std::vector<StickerRecord>& stickers) {
    ValueMap root;
    int32_t item = 0;
    for (const StickerRecord& s : stickers)
        root.emplace(formatSlotName(kItemKeyPattern, ++item),
                     itemValue(s.name, s.x, s.y, s.rotation, s.scale));
    return PropertyList::toXml(root);
}

// Builds the same dictionary that copySlotSeed writes, but leaves the saving to the caller.
std::string seedSlotText(NailSide side, int32_t slot) {
    if (!checkSlot(slot, "seedSlotText")) return {};
    return PropertyList::toXml(seedDictionary(side, slot));
}

std::vector<StickerRecord> loadSlotStickers(NailSide side, int32_t slot) {
    std::vector<StickerRecord> stickers;
    if (!checkSlot(slot, "loadSlotStickers")) return stickers;
    std::string name = slotFileName(side, slot);
    ValueMap root = PropertyList::readDictionary(FileUtils::instance().writablePathFor(name));

    FaultLog faults(name);
    // Sorted by number, since as text "Item_10" would come before "Item_2". The pointers refer
    // into root, which must stay unchanged while they are used.
    std::map<int32_t, const Value*> items;
    for (const auto& [key, value] : root) {
        if (auto number = itemNumber(key))
            items.emplace(*number, &value);
        else
            faults.add("ignored key \"" + shown(key) + "\"");
    }
    for (const auto& [number, value] : items) {
        // Counts accepted stickers, not items, so skipped entries do not use up the limit.
        if (stickers.size() == kMaxSlotStickers) {
            logf(kLogTag, "%s: more than %zu stickers, the rest are ignored", name.c_str(),
                 kMaxSlotStickers);
            break;
        }
        if (auto record = readItem(number, *value, faults)) {
            // Derived from the stickers accepted so far, so a skipped item leaves no gap: if item
            // 2 of 3 is bad, items 1 and 3 get tags 10001 and 10002.
            record->tag = kStickerTagBase + static_cast<int32_t>(stickers.size()) + 1;
            stickers.push_back(std::move(*record));
        }
    }
    return stickers;
}
