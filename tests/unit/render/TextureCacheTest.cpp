/*
 * Checks how the shared texture cache keeps to its byte budget, using real PNG files written to a
 * scratch folder. The fixture shrinks the budget before a test and afterwards empties the cache,
 * drains the autorelease pool and restores the default, because the cache is a singleton that
 * outlives the test. Within a test, draining the pool lets go of textures that no sprite holds, so
 * the order of loads and drains decides what may be purged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Sprite.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"
#include "unit/render/RenderTestSupport.hpp"

namespace lumi {
namespace {

using rendertest::ScratchDir;
using rendertest::solidImage;
using rendertest::TraceRecorder;

constexpr int kSide = 16;
// Four bytes a pixel: 16 x 16 x 4 = 1024 bytes, so the fixture's budget is 3072.
constexpr size_t kPictureBytes = size_t(kSide) * kSide * 4;

// A cache with room for three small pictures, over files written for the test.
class TextureBudget : public ::testing::Test {
  protected:
    void SetUp() override { cache.setBudgetBytes(3 * kPictureBytes); }
    void TearDown() override {
        cache.removeAllTextures();
        AutoreleasePool::instance().drain();
        cache.setBudgetBytes(TextureCache::kDefaultBudgetBytes);
    }

    std::string picture(const std::string& name, int side = kSide) {
        dir.writeBytes(name, encodePng(side, side, solidImage(side, side, {9, 99, 199, 255})));
        return dir.file(name);
    }
    bool cached(const std::string& path) const { return cache.getTextureForKey(path) != nullptr; }

    TextureCache& cache = TextureCache::instance();
    ScratchDir dir;
};

TEST_F(TextureBudget, UnusedTexturesArePurgedLeastRecentFirstThenNewOnesRefused) {
    const std::string a = picture("a.png"), b = picture("b.png"), c = picture("c.png"),
                      d = picture("d.png"), e = picture("e.png"), f = picture("f.png");
    // The sprite holds a for the whole test, so a is never purged although it was loaded first.
    RefPtr<Sprite> shownA(Sprite::create(a));
    ASSERT_TRUE(cache.addImage(b));
    ASSERT_TRUE(cache.addImage(c));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(cache.usedBytes(), 3 * kPictureBytes);

    ASSERT_TRUE(cache.addImage(d));
    EXPECT_FALSE(cached(b)) << "the oldest unused texture makes room";
    EXPECT_TRUE(cached(c) && cached(d));

    ASSERT_TRUE(cache.addImage(c));  // asked for again: now more recent than d
    AutoreleasePool::instance().drain();
    ASSERT_TRUE(cache.addImage(e));
    EXPECT_FALSE(cached(d));
    EXPECT_TRUE(cached(c));
    EXPECT_EQ(cache.getTextureForKey(a), shownA->getTexture()) << "a texture in use stays";

    // With a, c and e all on sprites, the full 3072 bytes are in use and nothing can make room for
    // f.
    RefPtr<Sprite> shownC(Sprite::create(c)), shownE(Sprite::create(e));
    AutoreleasePool::instance().drain();
    TraceRecorder logs;
    EXPECT_EQ(cache.addImage(f), nullptr);
    RefPtr<Sprite> refused(Sprite::create(f));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->getContentSize(), Size(0, 0)) << "empty, as for a missing picture";
    auto lines = logs.lines("texture");
    // f was asked for twice, by addImage and by Sprite::create, yet only one line is logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(f), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("budget"), std::string::npos) << lines[0];
    EXPECT_TRUE(cached(a) && cached(c) && cached(e));
    EXPECT_EQ(cache.usedBytes(), 3 * kPictureBytes);
}

TEST_F(TextureBudget, APictureThatPurgingCannotMakeRoomForPurgesNothing) {
    // 32 x 32 x 4 = 4096 bytes, more than the whole budget even with an empty cache.
    const std::string small = picture("small.png"), big = picture("big.png", 2 * kSide);
    RefPtr<Sprite> shown(Sprite::create(picture("shown.png")));
    ASSERT_TRUE(cache.addImage(small));
    AutoreleasePool::instance().drain();

    TraceRecorder logs;
    EXPECT_EQ(cache.addImage(big), nullptr);
    EXPECT_TRUE(cached(small)) << "dropping it would not have made room";
    EXPECT_EQ(logs.lines("texture").size(), 1u);
}

}  // namespace
}  // namespace lumi
