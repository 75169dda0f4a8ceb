#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/render/RenderTexture.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/storage/FileUtils.hpp"
#include "unit/render/RenderTestSupport.hpp"

namespace lumi {
namespace {

using rendertest::makeImage;
using rendertest::solidImage;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kClear{0, 0, 0, 0};
constexpr int kW = 64, kH = 32;

// Render textures across contexts that come and go, as an Android host loses its context on
// pause: each test opens its own contexts one after another and leaves the shared one current.
class RenderTextureKeepTest : public rendertest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        previousWritable_ = FileUtils::instance().getWritablePath();
        FileUtils::instance().setWritablePath(dir_.file(""));
    }
    void TearDown() override {
        RenderTexture::finishPendingSaves();
        closeContext();
        if (context_) context_->makeCurrent();
        if (!previousWritable_.empty()) FileUtils::instance().setWritablePath(previousWritable_);
        GLTest::TearDown();
    }

    // Replaces the context of the test by a new one, full size so a design point is a pixel.
    void openContext() {
        closeContext();
        gl_ = HeadlessGLContext::create(kWidth, kHeight);
        ASSERT_TRUE(gl_);
        glRenderer_ = std::make_unique<Renderer>(*gl_);
    }
    void closeContext() {
        glRenderer_.reset();
        gl_.reset();
    }

    // A picture of varied colours and every kind of alpha filling the texture (exact only if
    // nothing un- and re-premultiplies it), under an opaque red square at 0..15 x 0..15.
    void paintFirst(RenderTexture* rt) {
        paint(rt, kW / 2, kH / 2, kW, kH, makeImage(kW, kH, [](int x, int y) {
                  return Color4B{uint8_t(40 + x * 3), uint8_t(y * 8), 180,
                                 uint8_t(1 + (x * 4 + y * 7) % 255)};
              }));
        paint(rt, 8, 8, 16, 16, solidImage(16, 16, kRed));
    }
    // An opaque blue square at 48..63 x 16..31.
    void paintBlue(RenderTexture* rt) { paint(rt, 56, 24, 16, 16, solidImage(16, 16, kBlue)); }
    void paint(RenderTexture* rt, float x, float y, int w, int h, std::vector<uint8_t> rgba) {
        RefPtr<Texture2D> texture(Texture2D::createFromPixels(w, h, std::move(rgba)));
        RefPtr<Sprite> sprite(Sprite::createWithTexture(texture.get()));
        sprite->setPosition(x, y);
        rt->begin();
        rt->visitNode(sprite.get());
        rt->end();
    }

    enum class Shown { AsNode, AsSprite };
    // The 64 x 32 pixels of the frame under the texture shown at (384, 512), top row first.
    Image onScreen(RenderTexture* rt, Shown shown) {
        RefPtr<Scene> scene(Scene::create());
        Node* node = rt;
        if (shown == Shown::AsSprite) node = Sprite::createWithTexture(rt->getTexture());
        node->setPosition(384, 512);
        scene->addChild(node);
        glRenderer_->drawFrame({scene.get(), Stage::instance().getDesignResolution()});
        node->removeFromParent();
        Image frame;
        EXPECT_TRUE(readFramebuffer(frame));
        Image region{kW, kH, {}};
        for (int row = 0; row < kH; ++row) {
            const uint8_t* p = &frame.rgba[(size_t(kHeight - 528 + row) * kWidth + 352) * 4];
            region.rgba.insert(region.rgba.end(), p, p + kW * 4);
        }
        return region;
    }

    static Color4B at(const Image& image, int x, int yFromBottom) {
        const uint8_t* p =
            &image.rgba[(size_t(image.height - 1 - yFromBottom) * size_t(image.width) + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // `before` with the blue square of paintBlue over it.
    static Image withBlue(Image before) {
        for (int y = 16; y < 32; ++y)
            for (int x = 48; x < 64; ++x) {
                uint8_t* p = &before.rgba[(size_t(kH - 1 - y) * kW + x) * 4];
                p[0] = kBlue.r, p[1] = kBlue.g, p[2] = kBlue.b, p[3] = kBlue.a;
            }
        return before;
    }

    std::unique_ptr<HeadlessGLContext> gl_;
    std::unique_ptr<Renderer> glRenderer_;
    std::string previousWritable_;
};

// Kept in one context, a texture comes back in the next however it is first used there, and goes
// on from there: drawn into again, read and saved with the old pixels under the new.
TEST_F(RenderTextureKeepTest, KeptContentsComeBackInANewContextHoweverTheyAreFirstUsed) {
    enum class FirstUse { ShownAsNode, ShownAsSprite, DrawnInto };
    for (FirstUse use : {FirstUse::ShownAsNode, FirstUse::ShownAsSprite, FirstUse::DrawnInto}) {
        SCOPED_TRACE(int(use));
        openContext();
        RefPtr<RenderTexture> rt(RenderTexture::create(kW, kH));
        paintFirst(rt.get());
        EXPECT_EQ(RenderTexture::keepContents(), 1u);
        EXPECT_EQ(RenderTexture::keepContents(), 0u) << "unchanged since its keep";
        const Image painted = rt->newImage();
        const Image asNode = onScreen(rt.get(), Shown::AsNode);
        const Image asSprite = onScreen(rt.get(), Shown::AsSprite);
        EXPECT_EQ(at(painted, 8, 8), kRed);

        openContext();
        switch (use) {
            case FirstUse::ShownAsNode:
                EXPECT_EQ(onScreen(rt.get(), Shown::AsNode).rgba, asNode.rgba);
                break;
            case FirstUse::ShownAsSprite:
                EXPECT_EQ(onScreen(rt.get(), Shown::AsSprite).rgba, asSprite.rgba);
                break;
            case FirstUse::DrawnInto:
                break;
        }
        EXPECT_EQ(RenderTexture::keepContents(), 0u) << "restoring is no change";
        paintBlue(rt.get());
        const Image expected = withBlue(painted);
        EXPECT_EQ(rt->newImage().rgba, expected.rgba);
        EXPECT_EQ(onScreen(rt.get(), Shown::AsNode).rgba, withBlue(asNode).rgba);

        bool saved = false;
        rt->saveToFile("kept.png", [&](bool ok, const std::string&) { saved = ok; });
        RenderTexture::finishPendingSaves();
        ASSERT_TRUE(saved);
        Image file;
        std::string reason;
        ASSERT_TRUE(decodePngFile(dir_.file("kept.png"), false, file, reason)) << reason;
        EXPECT_EQ(file.rgba, expected.rgba);
        EXPECT_EQ(RenderTexture::keepContents(), 1u);
    }
}

// The host keeps at the end of every frame, so a new context shows the last frame's keep: what
// changed after it, or was never kept, is gone, and costs no read-back in the new context.
TEST_F(RenderTextureKeepTest, ANewContextShowsTheLastKeepAndANeverKeptTextureBlank) {
    openContext();
    RefPtr<RenderTexture> kept(RenderTexture::create(kW, kH));
    RefPtr<RenderTexture> never(RenderTexture::create(kW, kH));
    paint(kept.get(), 8, 8, 16, 16, solidImage(16, 16, kRed));
    EXPECT_EQ(RenderTexture::keepContents(), 1u);
    paintBlue(kept.get());
    paintFirst(never.get());
    EXPECT_EQ(at(kept->newImage(), 56, 24), kBlue);
    EXPECT_FALSE(never->getTexture()->hasKeptGLPixels());

    openContext();
    EXPECT_EQ(RenderTexture::keepContents(), 0u) << "changes of a context gone are not read";
    Image keptNow = onScreen(kept.get(), Shown::AsNode);
    EXPECT_EQ(at(keptNow, 8, 8), kRed);
    EXPECT_EQ(at(keptNow, 56, 24), (Color4B{0, 0, 0, 255})) << "the frame's black";
    EXPECT_EQ(at(never->newImage(), 8, 8), kClear);
    EXPECT_EQ(at(never->newImage(), 40, 20), kClear);
    EXPECT_EQ(RenderTexture::keepContents(), 0u);
    EXPECT_FALSE(never->getTexture()->hasKeptGLPixels());
}

// Several textures over contexts in sequence, one destroyed between them: a destroyed texture
// leaves the registry, the others go on, each with what its own last keep saw.
TEST_F(RenderTextureKeepTest, TexturesDestroyedBetweenContextsLeaveTheRest) {
    openContext();
    std::vector<RefPtr<RenderTexture>> rts;
    for (int i = 0; i < 3; ++i) {
        rts.emplace_back(RenderTexture::create(kW, kH));
        paint(rts.back().get(), 8, 8, 16, 16, solidImage(16, 16, kRed));
    }
    EXPECT_EQ(RenderTexture::keepContents(), 3u);
    paintBlue(rts[1].get());
    rts.erase(rts.begin() + 1);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(RenderTexture::keepContents(), 0u);

    openContext();
    paintBlue(rts[1].get());
    EXPECT_EQ(RenderTexture::keepContents(), 1u);
    rts.erase(rts.begin());
    AutoreleasePool::instance().drain();

    openContext();
    EXPECT_EQ(RenderTexture::keepContents(), 0u);
    Image last = rts[0]->newImage();
    EXPECT_EQ(at(last, 8, 8), kRed);
    EXPECT_EQ(at(last, 56, 24), kBlue);
}

}  // namespace
}  // namespace lumi
