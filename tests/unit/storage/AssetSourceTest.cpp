/*
 * Checks that images and property lists can be loaded from an asset pack that has no paths on
 * disk. The test installs a map-backed source in FileUtils, then asks TextureCache and
 * PropertyList for assets by name, so both have to work from the bytes the source returns.
 * FileUtils and TextureCache are shared singletons, so the fixture removes the cached textures and
 * puts the earlier asset directory back before the base fixture deletes its own directories.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/core/RefCounted.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/storage/AssetSource.hpp"
#include "platform/storage/PropertyList.hpp"
#include "unit/storage/StorageFixture.hpp"

namespace lumi {
namespace {

// A pack that keeps its assets in no file, as an Android asset manager does.
class MemoryAssets final : public AssetSource {
  public:
    std::map<std::string, std::vector<uint8_t>> files;

    bool contains(const std::string& name) const override { return files.contains(name); }
    std::optional<std::vector<uint8_t>> read(const std::string& name) const override {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    // An empty path stands for an asset that can't be opened as a file. The test expects
    // fullPathForFilename to give the same empty answer even though dot.png exists.
    std::string pathFor(const std::string&) const override { return {}; }
};

class AssetSourceTest : public testing::StorageFixture {
  protected:
    void SetUp() override {
        StorageFixture::SetUp();
        previousAssets_ = FileUtils::instance().getAssetDirectory();
    }
    // The textures go first and the base TearDown last, because the base deletes the directory
    // that the test worked in.
    void TearDown() override {
        for (const char* name : {"dot.png", "bad.png", "missing.png"})
            TextureCache::instance().removeTextureForKey(name);
        AutoreleasePool::instance().drain();
        FileUtils::instance().setAssetDirectory(previousAssets_);
        StorageFixture::TearDown();
    }

    std::string previousAssets_;
};

std::vector<uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST_F(AssetSourceTest, ImagesAndPropertyListsAreReadFromAPackWithoutFiles) {
    auto assets = std::make_shared<MemoryAssets>();
    // Four bytes for each pixel make 3 * 2 * 4 = 24 bytes. Width and height differ so that swapped
    // dimensions would fail the checks below.
    std::vector<uint8_t> rgba(3 * 2 * 4, 200);
    assets->files["dot.png"] = encodePng(3, 2, rgba);
    // This entry exists but can't be decoded, so its null texture comes about differently from
    // that of missing.png, which the pack doesn't hold.
    assets->files["bad.png"] = bytes("not a picture");
    assets->files["seed.plist"] = bytes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
        "<dict><key>Which</key><string>3</string></dict>\n</plist>\n");
    FileUtils& files = FileUtils::instance();
    files.setAssetSource(assets);

    EXPECT_TRUE(files.isFileExist("dot.png"));
    EXPECT_EQ(files.fullPathForFilename("dot.png"), "");
    EXPECT_FALSE(files.isFileExist("missing.png"));
    EXPECT_EQ(files.getAssetDirectory(), "");

    Texture2D* dot = TextureCache::instance().addImage("dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getPixelsWide(), 3);
    EXPECT_EQ(dot->getPixelsHigh(), 2);
    EXPECT_EQ(TextureCache::instance().addImage("bad.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().addImage("missing.png"), nullptr);

    ValueMap seed = PropertyList::readDictionary("seed.plist");
    ASSERT_TRUE(seed.contains("Which"));
    EXPECT_EQ(seed.at("Which").asString(), "3");
    EXPECT_TRUE(PropertyList::readDictionary("missing.plist").empty());

    // Files the game wrote still come from the writable directory.
    ASSERT_TRUE(files.writeStringToFile("own.txt", "mine"));
    EXPECT_EQ(files.getStringFromFile("own.txt"), "mine");
}

}  // namespace
}  // namespace lumi
