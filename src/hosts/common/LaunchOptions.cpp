/*
 * Turns launch texts into sizes and store values back into texts, and does the geometry between a
 * window and the picture inside it. letterbox places the picture in a surface, and
 * pointerInPicture takes such a rectangle to map pointer positions into it. The geometry functions
 * keep no state; storeValuesAsOptions reads the shared key-value store.
 */
#include "hosts/common/LaunchOptions.hpp"

#include <algorithm>
#include <cmath>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "hosts/common/StrictText.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/KeyValueStore.hpp"

namespace lumi {

bool parseWindowSize(const std::string& text, Size& size) {
    // Splits at the first 'x'; a second one, as in "768x1024x2", is left in the height, which
    // parseNumber then refuses. `size` is written only on success.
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
    // The tighter side decides: 768x1024 in 1920x1000 scales by 0.9765625 to 750x1000. Rounding
    // down keeps the result inside the bounds, and a very thin shape keeps at least one pixel.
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
    // A 768x1024 picture in a 1920x1080 surface scales by 1.0546875 to 810x1080 at x 555, y 0. The
    // clamp stops rounding from passing the surface's edge, and an odd spare pixel goes to the
    // right or bottom bar.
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
    // A new press must lie strictly inside the far edges, while a held touch may sit exactly on
    // them.
    if (p.x < 0 || p.y < 0 || p.x >= picture.size.width || p.y >= picture.size.height)
        return std::nullopt;
    return p;
}

std::vector<std::string> storeValuesAsOptions() {
    std::vector<std::string> options;
    const nlohmann::json snapshot = KeyValueStore::instance().snapshot();
    for (const auto& [key, value] : snapshot.items()) {
        // applyStoreValue ends the key at the first '=', so such a key would come back cut short.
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
    // CLI11 keeps references to these fields and fills them during parse, so `options` must
    // outlive it.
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

}  // namespace lumi
