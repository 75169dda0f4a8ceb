/*
 * Resolves asset names to regular files by appending them to the directory prefix; contains and
 * read both go through pathFor, so an empty name, a folder or a missing file counts as absent
 * throughout.
 */
#include "platform/storage/AssetSource.hpp"

#include <filesystem>

#include "platform/storage/FileUtils.hpp"

namespace lumi {

bool DirectoryAssetSource::contains(const std::string& name) const {
    return !pathFor(name).empty();
}

std::optional<std::vector<uint8_t>> DirectoryAssetSource::read(const std::string& name) const {
    std::string path = pathFor(name);
    if (path.empty()) return std::nullopt;
    return FileUtils::readFile(path);
}

std::string DirectoryAssetSource::pathFor(const std::string& name) const {
    if (name.empty()) return {};
    std::string path = directory_ + name;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

}  // namespace lumi
