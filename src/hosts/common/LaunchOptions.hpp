#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/LaunchFiles.hpp"
#include "platform/core/Types.hpp"

namespace CLI {
class App;
}

namespace lumi {

// The launch options of the desktop's hosts (the window and the runner), on top of the launch
// sequence every host shares (LaunchFiles.hpp).

// "WxH" in whole pixels, each side 1 to 16384.
bool parseWindowSize(const std::string& text, Size& size);

// The largest size with the aspect of `wanted` that fits `bounds`, in whole pixels; `wanted`
// itself when it fits. An empty bounds (unknown screen) leaves `wanted` as it is.
Size fitWithin(Size wanted, Size bounds);

// The largest rectangle with the aspect of `picture` centred in `surface`, in whole pixels,
// origin top-left: what a window that keeps the picture's aspect fills; bars are left on two
// sides. The whole surface when either is empty.
Rect letterbox(Size surface, Size picture);

// A pointer position in window pixels (origin top-left) as a position in the picture, or nothing.
// A press on a bar is not a touch (`down` false); the move or release of a touch that is down is
// held at the picture's edge, so a drag that runs onto a bar goes on and its release still ends
// the touch.
std::optional<Vec2> pointerInPicture(Vec2 window, const Rect& picture, bool down);

// The family-mode option both hosts take: "--family" turns it on, "--no-family" off, the last
// one given wins; neither leaves it at the host's default. The host hands it to the application
// as the launch switch kFamilyModeSwitch.
constexpr const char* kFamilyFlag = "--family,!--no-family";
constexpr const char* kFamilyFlagHelp =
    "family mode: no ads or rating prompt, a parental gate before every link out of the game";

// The options both hosts take, declared once: --data, --assets, --seed, --window, --kv, --trace,
// --verbose and --family/--no-family. Values already in `options` are the defaults.
struct SharedLaunchOptions {
    LaunchFiles files;
    std::string window = "768x1024";
    bool verbose = false;
    bool family = false;
};
void addSharedLaunchOptions(CLI::App& cli, SharedLaunchOptions& options, const char* windowHelp);

// The store's current content as "KEY=TYPE:VALUE" texts that applyStoreValue reads back to the
// same values. Keys that such a text cannot carry ('=' in the key) are left out with a log line.
std::vector<std::string> storeValuesAsOptions();

}  // namespace lumi
