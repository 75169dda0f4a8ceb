#pragma once

#include <cstdlib>
#include <filesystem>

namespace lumi::test {

// The generated pack the tests look at: the one LUMI_ASSETS names, else the one this build made.
inline std::filesystem::path packDir() {
    if (const char* env = std::getenv("LUMI_ASSETS"); env && *env) return env;
#ifdef LUMI_PACK_DIR
    return LUMI_PACK_DIR;
#else
    return {};
#endif
}

// The manifest the pack was generated from.
inline std::filesystem::path packManifest() {
#ifdef LUMI_PACK_MANIFEST
    return LUMI_PACK_MANIFEST;
#else
    return {};
#endif
}

}  // namespace lumi::test
