/*
 * Brings up the process-wide services in dependency order, with prepareLaunch driving the sequence
 * and stopping at the first failure, its message in `error`. The writable path has to be settled
 * before the store loads, because the store's file name is built from it. The launch settings go
 * in after that load, each through applyStoreValue, so that they land on top of what was saved.
 */
#include "hosts/common/LaunchFiles.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "hosts/common/StrictText.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/trace/Trace.hpp"

namespace fs = std::filesystem;

namespace lumi {

namespace {

std::string executableDir() {
    std::error_code ec;
    // Linux's link to the running binary, so the result does not depend on the working directory;
    // empty when the link cannot be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::string defaultAssetDirectory() {
    // A variable set to an empty text counts as unset.
    if (const char* env = std::getenv("LUMI_ASSETS"); env && *env) return env;
    return assetDirectoryBeside(executableDir());
}

std::string assetDirectoryBeside(const std::string& dir) {
    for (const char* candidate : {"/../assets", "/assets", "/../share/lumivelle"}) {
        std::error_code ec;
        fs::path p = fs::path(dir + candidate);
        // The first directory that exists wins, with its ".." resolved.
        if (fs::is_directory(p, ec)) return fs::canonical(p, ec).string();
    }
    return dir + "/../assets";
}

bool applyStoreValue(const std::string& setting, std::string& error) {
    auto eq = setting.find('=');
    // Searched from the '=' on, so a key may hold colons: "a:b=int:5" gives key "a:b", type "int",
    // value "5".
    auto colon = setting.find(':', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || eq == 0 || colon == std::string::npos) {
        error = "--kv takes KEY=TYPE:VALUE, got '" + setting + "'";
        return false;
    }
    std::string key = setting.substr(0, eq);
    std::string type = setting.substr(eq + 1, colon - eq - 1);
    std::string value = setting.substr(colon + 1);
    KeyValueStore& store = KeyValueStore::instance();
    if (!KeyValueStore::isValidKey(key)) {
        error = "--kv: the key is not UTF-8 text";
        return false;
    }
    if (type == "bool") {
        if (value != "true" && value != "false") {
            error = "--kv " + key + ": expected true or false";
            return false;
        }
        store.setBoolForKey(key, value == "true");
    } else if (type == "int") {
        double d;
        // The range is checked on the double, since casting one outside int32_t is undefined.
        // "5.0" passes as 5, "5.5" does not.
        if (!parseNumber(value, d) || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX) {
            error = "--kv " + key + ": expected an integer";
            return false;
        }
        store.setIntegerForKey(key, static_cast<int32_t>(d));
    } else if (type == "float") {
        double d;
        // A finite double can still be too large for a float, hence the second check after
        // narrowing.
        if (!parseNumber(value, d) || !std::isfinite(static_cast<float>(d))) {
            error = "--kv " + key + ": expected a number that fits a float";
            return false;
        }
        store.setFloatForKey(key, static_cast<float>(d));
    } else {
        error = "--kv " + key + ": unknown type '" + type + "' (bool, int or float)";
        return false;
    }
    store.flush();
    return true;
}

bool prepareLaunch(const LaunchFiles& launch, std::string& error) {
    if (!launch.trace.empty() && !Trace::instance().open(launch.trace)) {
        error = "cannot write trace '" + launch.trace + "'";
        return false;
    }
    FileUtils& files = FileUtils::instance();
    files.setAssetDirectory(launch.assets.empty() ? defaultAssetDirectory() : launch.assets);
    files.setWritablePath(launch.data.empty() ? files.getWritablePath() : launch.data);
    files.removeStaleTemporaries();
    KeyValueStore::instance().load(files.getWritablePath() + KeyValueStore::kDefaultFileName);
    // Settings are flushed one by one: those ahead of a malformed one stay written.
    for (const std::string& setting : launch.kv)
        if (!applyStoreValue(setting, error)) return false;
    Random::instance().seed(launch.seed);
    return true;
}

}  // namespace lumi
