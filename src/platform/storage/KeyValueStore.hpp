#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace lumi {

// The app's persistent settings: bool, integer and float values by key. Sets change memory and
// trace a `kv` event; flush() makes them durable (temporary file, fsync, rename), so the file
// always holds one complete state. The file is JSON that records each value's type.
//
// The flushes of one frame, or of the launch, are one write: inside a WriteBatch on the
// calling thread, flush() only marks the store, and it is written once when the batch closes
// (after the frame's end-of-frame work). Elsewhere (other threads, going to the background)
// flush() writes at once.
class KeyValueStore {
  public:
    static constexpr const char* kDefaultFileName = "UserDefault.json";

    static KeyValueStore& instance();
    // Keys are UTF-8 text; any other key is refused by the setters.
    static bool isValidKey(std::string_view key);

    // Reads the store from `path` (relative names lie in the writable directory) and flushes go
    // there from now on. Without a call, the default file of the writable directory is read on
    // first use. A missing file is an empty store. A corrupt file (or a corrupt entry) reads as
    // the defaults with one "kv" log line; the file is kept aside as "<name>.corrupt-<n>" and the
    // entries that were sound are written back. False when the file was corrupt.
    bool load(const std::string& path = kDefaultFileName);
    const std::string& path();

    // A non-finite float or a key that is not UTF-8 text is refused with a log line.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int32_t value);
    void setFloatForKey(const std::string& key, float value);

    // The default when the key is absent or holds another type.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    bool hasKey(const std::string& key);

    // False, with a log line, when the file could not be written; inside a batch, true, and a
    // failure of the write when it closes is logged then.
    bool flush();
    // Key -> value: bools, integers, and floats as JSON reals (1.0f stays "1.0").
    nlohmann::json snapshot();
    // Forgets every value in memory; the file changes at the next flush.
    void clear();

  private:
    // Floats are kept as the double nearest to their shortest decimal text, so 0.1f is 0.1 in the
    // file, the trace and the snapshot, and still reads back as 0.1f.
    using Entry = std::variant<bool, int32_t, double>;

    KeyValueStore();
    void commitBatch();
    void ensureLoaded();
    bool loadLocked(const std::string& path);
    bool flushLocked();
    template <typename T>
    void set(const std::string& key, T value);
    template <typename T>
    T get(const std::string& key, T defaultValue);

    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::string path_;
    bool loaded_ = false;
    bool flushPending_ = false;
};

}  // namespace lumi
