#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Types.hpp"

namespace CLI {
class App;
}

namespace lumi {

// What a host needs to start the game the same way the runner does. Free of SDL, so any host can
// share it.

// $LUMI_ASSETS when set, else the pack of the program's own tree: generated beside it in the
// build tree (exe/../assets, exe/assets), or installed with it (exe/../share/lumivelle).
std::string defaultAssetDirectory();
// The same lookup for a program in `exeDir`, without the environment.
std::string assetDirectoryBeside(const std::string& exeDir);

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

// Writes "KEY=TYPE:VALUE" (TYPE bool, int or float) into the key-value store and flushes it.
// False, with a message for the player, when the text is malformed.
bool applyStoreValue(const std::string& setting, std::string& error);

// What both hosts do before the application starts, in this order: open the trace, set the asset
// and writable directories (empty: the defaults), load the store, write the --kv values into it,
// seed the random source. False, with a message for the player, when one of them fails.
struct LaunchFiles {
    std::string trace;
    std::string data;
    std::string assets;
    std::vector<std::string> kv;
    uint32_t seed = 1;
};
bool prepareLaunch(const LaunchFiles& files, std::string& error);

// The family-mode option both hosts take: "--family" turns it on, "--no-family" off, the last
// one given wins; neither leaves it at the host's default. The host hands it to the application
// as the launch switch kFamilyModeSwitch.
constexpr const char* kFamilyFlag = "--family,!--no-family";
constexpr const char* kFamilyModeSwitch = "family";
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
