#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi::fuzz {

// Every target reads its input as the game reads it from outside: from the writable directory
// when the game reads a file, from memory otherwise. One private directory per process, quiet
// console (every line still goes through the logger, and its formatting runs).
inline const std::string& writableDirectory() {
    static const std::string dir = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("lumi-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        setLogToStderr(false);
        FileUtils::instance().setWritablePath(path.string() + "/");
        FileUtils::instance().setAssetDirectory(path.string() + "/");
        return path.string() + "/";
    }();
    return dir;
}

// Replaces the file `name` of the writable directory with the input bytes.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = writableDirectory() + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out) {
        if (size) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    return path;
}

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace lumi::fuzz
