#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumi {

// How every host starts the game the same way: the window, the runner and the JNI library.
// Free of SDL and of any command line, so a phone's library shares it.

// $LUMI_ASSETS when set, else the pack of the program's own tree: generated beside it in the
// build tree (exe/../assets, exe/assets), or installed with it (exe/../share/lumivelle).
std::string defaultAssetDirectory();
// The same lookup for a program in `exeDir`, without the environment.
std::string assetDirectoryBeside(const std::string& exeDir);

// Writes "KEY=TYPE:VALUE" (TYPE bool, int or float) into the key-value store and flushes it.
// False, with a message for the player, when the text is malformed.
bool applyStoreValue(const std::string& setting, std::string& error);

// What every host does before the application starts, in this order: open the trace, set the asset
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

// The launch switch of family mode, which each host sets from its own option or native.
constexpr const char* kFamilyModeSwitch = "family";

}  // namespace lumi
