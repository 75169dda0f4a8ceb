/*
 * Keeps typed settings in memory and saves the whole set as one JSON document. Setters and getters
 * work on the entries_ map under mutex_, and the first access that finds nothing loaded reads the
 * default file. Writing is a separate step: flush() either writes at once or, inside a WriteBatch,
 * raises flushPending_, which commitBatch() or the next load acts on. The mutex is not recursive,
 * so ensureLoaded(), loadLocked() and flushLocked() expect the caller to hold it and must not call
 * the public methods.
 */
#include "platform/storage/KeyValueStore.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/FromChars.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/WriteBatch.hpp"
#include "platform/trace/Trace.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace lumi {

namespace {

constexpr int kFormatVersion = 1;

// Decodes each sequence in full, because a check of the lead byte alone would let malformed text
// through. The JSON library throws when it dumps a string that is not UTF-8, so keys have to pass
// here before they enter the map. An empty text passes.
bool isUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask keeps the payload bits of the lead byte. For C3 A9 the length is 2, the mask
        // 0x1F and the first part 3; the loop then gives (3 << 6) | 0x29 = 0xE9.
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, this rejects overlong forms: C0 80 decodes to 0, below the
        // 0x80 a two-byte sequence must reach. The same test turns away surrogates and codes past
        // the Unicode range.
        constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Goes through decimal text because a direct cast of 0.1f gives 0.10000000149011612, and those
// digits would end up in the file. The direct cast remains only as the fallback when formatting
// fails.
double widenFloat(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    double wide = v;
    if (ec == std::errc()) fromChars(buffer, end, wide);
    return wide;
}

// Empty when the entry is sound.
std::string readEntry(const json& item, std::variant<bool, int32_t, double>& out) {
    if (!item.is_object()) return "not an object";
    auto type = item.find("type");
    auto value = item.find("value");
    if (type == item.end() || !type->is_string() || value == item.end()) return "no type or value";
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "bool") {
        if (!value->is_boolean()) return "not a bool";
        out = value->get<bool>();
    } else if (name == "int") {
        constexpr int64_t low = std::numeric_limits<int32_t>::min();
        constexpr int64_t high = std::numeric_limits<int32_t>::max();
        // Non-negative numbers are parsed as unsigned, so they are compared as uint64_t. Read as
        // int64_t, 18446744073709551615 would turn into -1 and pass the range check.
        bool fits = value->is_number_integer() &&
                    (value->is_number_unsigned()
                         ? value->get<uint64_t>() <= static_cast<uint64_t>(high)
                         : value->get<int64_t>() >= low && value->get<int64_t>() <= high);
        if (!fits) return "not a 32-bit integer";
        out = static_cast<int32_t>(value->get<int64_t>());
    } else if (name == "float") {
        if (!value->is_number()) return "not a number";
        double v = value->get<double>();
        // The getter narrows to float, so a number that is finite as a double but too large for a
        // float, such as 1e39, is rejected here.
        if (!std::isfinite(static_cast<float>(v))) return "not a finite float";
        out = v;
    } else {
        return "unknown type \"" + name + "\"";
    }
    return {};
}

// Returns the first free name from ".corrupt-1" to ".corrupt-9999", so earlier kept files are not
// overwritten. A candidate whose existence cannot be determined is passed over, and an empty
// result tells the caller to leave the file where it is.
std::string keptAsidePath(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) return candidate;
    }
    return {};
}

// A temporary file left by a write that a crash cut short holds no state worth keeping; one that
// another running copy is writing is left to it (the rule of every writable file).
void removeStaleTemporaries(const std::string& path) {
    fs::path file(path);
    std::string prefix = file.filename().string() + ".tmp";
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        if (entry.path().filename().string().starts_with(prefix))
            FileUtils::removeIfStaleTemporary(entry.path().string());
    }
}

}  // namespace

bool KeyValueStore::isValidKey(std::string_view key) {
    return isUtf8(key);
}

KeyValueStore::KeyValueStore() {
    // The constructor runs once, for the static object in instance(), so the hook is registered
    // once.
    WriteBatch::addCommitHook([this] { commitBatch(); });
}

// Runs when a batch commits. Without a flush() during the batch there is nothing to do, so sets
// that nobody flushed stay in memory only.
void KeyValueStore::commitBatch() {
    std::lock_guard lock(mutex_);
    if (!flushPending_) return;
    flushPending_ = false;
    flushLocked();
}

KeyValueStore& KeyValueStore::instance() {
    static KeyValueStore store;
    return store;
}

bool KeyValueStore::load(const std::string& path) {
    std::lock_guard lock(mutex_);
    return loadLocked(path);
}

const std::string& KeyValueStore::path() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return path_;
}

// Call with mutex_ held. Every access by key goes through here first, so a set made before any
// load() is added to the stored values instead of replacing them.
void KeyValueStore::ensureLoaded() {
    if (!loaded_) loadLocked(kDefaultFileName);
}

bool KeyValueStore::loadLocked(const std::string& path) {
    // What the frame so far asked to keep goes to the file it was meant for.
    if (flushPending_) {
        flushPending_ = false;
        flushLocked();
    }
    auto& files = FileUtils::instance();
    path_ = files.writablePathFor(path);
    // Set before the file is read, so a file that is unreadable or corrupt is not tried again, and
    // logged again, on every later access.
    loaded_ = true;
    entries_.clear();
    removeStaleTemporaries(path_);

    std::error_code ec;
    if (!fs::exists(path_, ec)) return true;
    auto bytes = FileUtils::readFile(path_);
    if (!bytes) {
        logWarning("kv", "cannot read " + files.displayName(path_) + "; the defaults apply");
        return false;
    }
    std::string text(bytes->begin(), bytes->end());

    std::string problem;
    size_t badEntries = 0;
    // With exceptions turned off, a syntax error comes back as a discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        // The object test has to come first, since value() throws on anything but an object. An
        // absent version reads as null, which differs from kFormatVersion and is rejected too.
        problem = "not JSON";
    } else if (!doc.is_object() || doc.value("version", json()) != kFormatVersion ||
               !doc.contains("values") || !doc["values"].is_object()) {
        problem = "not a key-value store of version " + std::to_string(kFormatVersion);
    } else {
        for (const auto& [key, item] : doc["values"].items()) {
            Entry entry;
            std::string why = readEntry(item, entry);
            if (why.empty()) {
                // Sound entries are kept even when others are bad; only the bad ones fall back to
                // the caller's defaults.
                entries_.insert_or_assign(key, entry);
            } else if (badEntries++ == 0) {
                problem = "\"" + key + "\": " + why;
            }
        }
        // Only the first fault is spelled out. Three bad entries read as the first key and its
        // reason, then ", and 2 more".
        if (badEntries > 1) problem += ", and " + std::to_string(badEntries - 1) + " more";
    }
    if (problem.empty()) return true;

    std::string aside = keptAsidePath(path_);
    // The rename must precede the write, which goes to the same path and would otherwise replace
    // the corrupt original. If the rename fails, nothing is written here and the original stays in
    // place.
    if (!aside.empty() && files.renameFile(path_, aside)) {
        logWarning("kv", files.displayName(path_) + " is corrupt (" + problem +
                             "); the defaults apply, " + "the file is kept as " +
                             files.displayName(aside));
        flushLocked();
    } else {
        logWarning("kv", files.displayName(path_) + " is corrupt (" + problem +
                             "); the defaults apply, the file could not be kept aside");
    }
    return false;
}

// Writes every entry to path_, not just the changed ones. Call with mutex_ held and path_ set.
bool KeyValueStore::flushLocked() {
    json values = json::object();
    for (const auto& [key, entry] : entries_) {
        if (auto* b = std::get_if<bool>(&entry))
            values[key] = {{"type", "bool"}, {"value", *b}};
        else if (auto* i = std::get_if<int32_t>(&entry))
            values[key] = {{"type", "int"}, {"value", *i}};
        else
            values[key] = {{"type", "float"}, {"value", std::get<double>(entry)}};
    }
    json doc = {{"version", kFormatVersion}, {"values", std::move(values)}};
    return FileUtils::instance().writeStringToFile(path_, doc.dump(2) + "\n", false);
}

bool KeyValueStore::flush() {
    std::lock_guard lock(mutex_);
    // Without this, a flush() before any other use would write an empty store over the saved file.
    ensureLoaded();
    if (WriteBatch::isOpen()) {
        flushPending_ = true;
        return true;
    }
    // This write holds the whole map, so it also covers a flush that an open batch on another
    // thread had marked.
    flushPending_ = false;
    return flushLocked();
}

template <typename T>
void KeyValueStore::set(const std::string& key, T value) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    if (!isUtf8(key)) {
        log("kv", "refused a key that is not UTF-8 text");
        return;
    }
    // Replaces the type along with the value: a key that held an integer holds a bool after
    // setBoolForKey().
    entries_.insert_or_assign(key, value);
    if constexpr (std::is_same_v<T, bool>)
        Trace::instance().kvBool(key, value);
    else if constexpr (std::is_same_v<T, int32_t>)
        Trace::instance().kvInt(key, value);
    else
        Trace::instance().kvFloat(key, static_cast<float>(value));
}

template <typename T>
T KeyValueStore::get(const std::string& key, T defaultValue) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    // Types must match exactly, with no conversion: a stored integer 1 read as a bool gives the
    // default.
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    set(key, value);
}

void KeyValueStore::setIntegerForKey(const std::string& key, int32_t value) {
    set(key, value);
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        log("kv", "refused a non-finite float for \"" + key + "\"");
        return;
    }
    set(key, widenFloat(value));
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    return get(key, defaultValue);
}

int32_t KeyValueStore::getIntegerForKey(const std::string& key, int32_t defaultValue) {
    return get(key, defaultValue);
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
    // The type is named because the map holds floats as double; deduction from the argument would
    // pick float, which Entry does not have.
    return static_cast<float>(get<double>(key, defaultValue));
}

bool KeyValueStore::hasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return entries_.contains(key);
}

nlohmann::json KeyValueStore::snapshot() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    json out = json::object();
    for (const auto& [key, entry] : entries_) {
        json& slot = out[key];
        std::visit([&slot](auto v) { slot = v; }, entry);
    }
    return out;
}

void KeyValueStore::clear() {
    std::lock_guard lock(mutex_);
    // Marking the store as loaded without reading keeps a later access from bringing the old
    // values back from the file. The path still has to be set, because the next flush() needs it.
    if (!loaded_) path_ = FileUtils::instance().writablePathFor(kDefaultFileName);
    loaded_ = true;
    entries_.clear();
}

}  // namespace lumi
