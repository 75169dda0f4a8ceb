#include "hosts/common/LaunchOptions.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "hosts/common/StrictText.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/trace/Trace.hpp"

namespace fs = std::filesystem;

namespace lumi {

namespace {

std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::string defaultAssetDirectory() {
    if (const char* env = std::getenv("LUMI_ASSETS"); env && *env) return env;
    return assetDirectoryBeside(executableDir());
}

std::string assetDirectoryBeside(const std::string& dir) {
    for (const char* candidate : {"/../assets", "/assets", "/../share/lumivelle"}) {
        std::error_code ec;
        fs::path p = fs::path(dir + candidate);
        if (fs::is_directory(p, ec)) return fs::canonical(p, ec).string();
    }
    return dir + "/../assets";
}

bool parseWindowSize(const std::string& text, Size& size) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    double w, h;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384 || w != std::floor(w) || h != std::floor(h))
        return false;
    size = {float(w), float(h)};
    return true;
}

Size fitWithin(Size wanted, Size bounds) {
    if (bounds.width < 1 || bounds.height < 1) return wanted;
    if (wanted.width <= bounds.width && wanted.height <= bounds.height) return wanted;
    double scale =
        std::min(double(bounds.width) / wanted.width, double(bounds.height) / wanted.height);
    return {float(std::max(1.0, std::floor(wanted.width * scale))),
            float(std::max(1.0, std::floor(wanted.height * scale)))};
}

Rect letterbox(Size surface, Size picture) {
    if (surface.width < 1 || surface.height < 1 || picture.width <= 0 || picture.height <= 0)
        return {0, 0, surface.width, surface.height};
    double scale =
        std::min(double(surface.width) / picture.width, double(surface.height) / picture.height);
    double w = std::clamp(std::round(picture.width * scale), 1.0, double(surface.width));
    double h = std::clamp(std::round(picture.height * scale), 1.0, double(surface.height));
    double x = std::floor((surface.width - w) / 2), y = std::floor((surface.height - h) / 2);
    return {float(x), float(y), float(w), float(h)};
}

std::optional<Vec2> pointerInPicture(Vec2 window, const Rect& picture, bool down) {
    Vec2 p = window - picture.origin;
    if (down) {
        return Vec2{std::clamp(p.x, 0.0f, picture.size.width),
                    std::clamp(p.y, 0.0f, picture.size.height)};
    }
    if (p.x < 0 || p.y < 0 || p.x >= picture.size.width || p.y >= picture.size.height)
        return std::nullopt;
    return p;
}

bool applyStoreValue(const std::string& setting, std::string& error) {
    auto eq = setting.find('=');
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
        if (!parseNumber(value, d) || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX) {
            error = "--kv " + key + ": expected an integer";
            return false;
        }
        store.setIntegerForKey(key, static_cast<int32_t>(d));
    } else if (type == "float") {
        double d;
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

std::vector<std::string> storeValuesAsOptions() {
    std::vector<std::string> options;
    const nlohmann::json snapshot = KeyValueStore::instance().snapshot();
    for (const auto& [key, value] : snapshot.items()) {
        if (key.find('=') != std::string::npos) {
            log("desktop", "store key '" + key + "' cannot be written as --kv; left out");
            continue;
        }
        if (value.is_boolean())
            options.push_back(key + "=bool:" + (value.get<bool>() ? "true" : "false"));
        else if (value.is_number_integer())
            options.push_back(key + "=int:" + value.dump());
        else if (value.is_number())
            options.push_back(key + "=float:" + value.dump());
    }
    return options;
}

void addSharedLaunchOptions(CLI::App& cli, SharedLaunchOptions& options, const char* windowHelp) {
    LaunchFiles& files = options.files;
    cli.add_option("--trace", files.trace, "write the trace (JSON lines) here");
    cli.add_option("--data", files.data,
                   "writable directory (default: the per-user data directory)");
    cli.add_option("--assets", files.assets, "asset pack directory (default: the generated pack)");
    cli.add_option("--seed", files.seed, "seed of the random source");
    cli.add_option("--window", options.window, windowHelp);
    cli.add_option("--kv", files.kv, "KEY=TYPE:VALUE written into the store before launch");
    cli.add_flag("--verbose", options.verbose, "show the debug log on the console too");
    cli.add_flag(kFamilyFlag, options.family, kFamilyFlagHelp);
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
    for (const std::string& setting : launch.kv)
        if (!applyStoreValue(setting, error)) return false;
    Random::instance().seed(launch.seed);
    return true;
}

}  // namespace lumi
