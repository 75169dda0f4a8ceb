#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumi {

// Where the read-only asset pack comes from, by asset name ("Loding_1.png"). A directory on a
// desktop and in tests; a host whose assets live elsewhere (an Android app's asset manager)
// implements the three calls. Called from the game's thread.
class AssetSource {
  public:
    virtual ~AssetSource() = default;

    virtual bool contains(const std::string& name) const = 0;
    // The whole asset, or nothing when it is missing or unreadable.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& name) const = 0;
    // A file-system path to the asset, for readers that stream from a file (sound decoders);
    // empty when the source keeps no such file.
    virtual std::string pathFor(const std::string& name) const = 0;
};

// The pack as files below one directory.
class DirectoryAssetSource final : public AssetSource {
  public:
    // `directory` ends with '/'.
    explicit DirectoryAssetSource(std::string directory) : directory_(std::move(directory)) {}

    bool contains(const std::string& name) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& name) const override;
    std::string pathFor(const std::string& name) const override;

  private:
    std::string directory_;
};

}  // namespace lumi
