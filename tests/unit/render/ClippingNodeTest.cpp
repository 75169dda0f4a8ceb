#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/Layer.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/render/ClippingNode.hpp"
#include "platform/ui/ScrollView.hpp"
#include "unit/render/RenderTestSupport.hpp"

namespace lumi {
namespace {

using rendertest::makeImage;
using rendertest::near;
using rendertest::solidImage;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

class ClippingNodeTest : public rendertest::GLTest {
  protected:
    Scene* sceneOn(Color4B background) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(background));
        return scene;
    }
    // Two white 50 x 50 squares at (100, 100) and (500, 100).
    static Node* twoSquaresStencil() {
        Node* squares = Node::create();
        for (float x : {100.0f, 500.0f}) {
            LayerColor* square = LayerColor::create(kWhite, 50, 50);
            square->setPosition(x, 100);
            squares->addChild(square);
        }
        return squares;
    }
};

// The cut-out copy the game builds: an outer clip by a whole picture rectangle, holding an
// inverted clip whose stencil (an empty node) holds a mask sprite. The content fills the screen
// red; the background is blue. The mask, 100 x 100 centred on (384, 512), has three bands of
// columns: alpha 255 (x < 40), alpha 20 = 0.078 (40..59) and alpha 10 = 0.039 (60 and up).
TEST_F(ClippingNodeTest, InvertedAlphaTestedHoleInsideAnOuterClip) {
    std::string picture = png("picture.png", 300, 300, solidImage(300, 300, kWhite));
    std::string mask = png("mask.png", 100, 100, makeImage(100, 100, [](int x, int) {
                               uint8_t a = x < 40 ? 255 : x < 60 ? 20 : 10;
                               return Color4B{255, 255, 255, a};
                           }));
    struct Case {
        float threshold;
        Color4B lowAlphaBand;  // where the mask's alpha is 10
    };
    // Below the threshold a texel counts only above it; at 1 the whole mask rectangle counts.
    for (Case c : {Case{0.05f, kRed}, Case{1.0f, kBlue}}) {
        SCOPED_TRACE(c.threshold);
        Scene* scene = sceneOn(kBlue);
        Sprite* stencil = Sprite::create(picture);
        stencil->setAnchorPoint({0, 0});
        ClippingNode* outer = ClippingNode::create(stencil);
        outer->setContentSize({300, 300});
        outer->setAnchorPoint({0.5f, 0.5f});
        outer->setPosition(384, 512);  // local origin at (234, 362)
        ClippingNode* inner = ClippingNode::create();
        inner->setInverted(true);
        inner->setAlphaThreshold(c.threshold);
        Node* holder = Node::create();
        Sprite* maskSprite = Sprite::create(mask);
        maskSprite->setPosition(150, 150);
        holder->addChild(maskSprite);
        inner->setStencil(holder);
        LayerColor* content = LayerColor::create(kRed);
        content->setPosition(-234, -362);
        inner->addChild(content);
        outer->addChild(inner);
        scene->addChild(outer);
        draw(scene);

        EXPECT_TRUE(near(pixel(354, 512), kBlue, 0)) << "opaque mask: hole";
        EXPECT_TRUE(near(pixel(384, 512), kBlue, 0)) << "alpha 20: hole";
        EXPECT_TRUE(near(pixel(414, 512), c.lowAlphaBand, 0)) << "alpha 10";
        EXPECT_TRUE(near(pixel(384, 600), kRed, 0)) << "outside the mask, inside the outer clip";
        EXPECT_TRUE(near(pixel(240, 370), kRed, 0)) << "outer clip's corner";
        EXPECT_TRUE(near(pixel(228, 512), kBlue, 0)) << "left of the outer clip";
        EXPECT_TRUE(near(pixel(540, 512), kBlue, 0)) << "right of the outer clip";
        EXPECT_TRUE(near(pixel(384, 668), kBlue, 0)) << "above the outer clip";
        AutoreleasePool::instance().drain();
    }
}

TEST_F(ClippingNodeTest, ChildWithItsOwnGlobalZStaysClippedAndLaterClipsAreIndependent) {
    Scene* scene = sceneOn(kBlue);
    auto square = [](Color4B color, float x, float y) {
        LayerColor* layer = LayerColor::create(color, 100, 100);
        layer->setPosition(x, y);
        return layer;
    };
    ClippingNode* first = ClippingNode::create(square(kWhite, 100, 100));
    LayerColor* red = LayerColor::create(kRed);
    red->setGlobalZOrder(10);
    first->addChild(red);
    scene->addChild(first);
    // A second clip after the first: its own stencil only, not the first one's.
    ClippingNode* second = ClippingNode::create(square(kWhite, 400, 100));
    second->addChild(LayerColor::create(kGreen));
    scene->addChild(second);
    // Drawn later in the scene: the red child's global z does not lift it over this.
    LayerColor* cover = square(kWhite, 150, 150);
    scene->addChild(cover);
    draw(scene);

    EXPECT_TRUE(near(pixel(120, 120), kRed, 0));
    EXPECT_TRUE(near(pixel(220, 120), kBlue, 0)) << "red outside its clip";
    EXPECT_TRUE(near(pixel(160, 160), kWhite, 0)) << "drawn after the clip";
    EXPECT_TRUE(near(pixel(450, 150), kGreen, 0));
    EXPECT_TRUE(near(pixel(150, 300), kBlue, 0));
}

// A clip's bit is reset only within its stencil's bounds: where an earlier clip at the same level
// left it set, inside the later clip's bounds and outside its stencil, nothing may show.
TEST_F(ClippingNodeTest, ClipsDrawOnlyInsideTheirStencilAndNothingWhenItIsOffScreen) {
    Scene* scene = sceneOn(kBlue);
    ClippingNode* first = ClippingNode::create(LayerColor::create(kWhite, 768, 400));
    first->addChild(LayerColor::create(kRed));
    scene->addChild(first);
    Node* twoSquares = twoSquaresStencil();
    ClippingNode* second = ClippingNode::create(twoSquares);
    second->addChild(LayerColor::create(kGreen));
    scene->addChild(second);
    draw(scene);
    const int drawCalls = renderer_->lastFrameStats().drawCalls;

    EXPECT_TRUE(near(pixel(125, 125), kGreen, 0));
    EXPECT_TRUE(near(pixel(525, 125), kGreen, 0));
    EXPECT_TRUE(near(pixel(300, 125), kRed, 0)) << "between the squares";
    EXPECT_TRUE(near(pixel(300, 600), kBlue, 0));

    LayerColor* away = LayerColor::create(kWhite, 50, 50);
    away->setPosition(-500, -500);
    ClippingNode* offScreen = ClippingNode::create(away);
    offScreen->addChild(LayerColor::create(kGreen));
    scene->addChild(offScreen);
    draw(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, drawCalls);
    EXPECT_TRUE(near(pixel(300, 600), kBlue, 0));
}

// The offscreen window holds a stencil buffer only for frames that clip (llvmpipe draws plain
// frames on a faster path without one); a clipping frame after a plain one clips as the first.
TEST_F(ClippingNodeTest, OnlyFramesThatClipHaveAStencilBuffer) {
    auto stencilAttached = [&] {
        GLint type = GL_NONE;
        glBindFramebuffer(GL_FRAMEBUFFER, context_->getDefaultFramebuffer());
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        return type != GL_NONE;
    };
    Scene* plain = sceneOn(kBlue);
    Scene* clipped = sceneOn(kBlue);
    Node* twoSquares = twoSquaresStencil();
    ClippingNode* clip = ClippingNode::create(twoSquares);
    clip->addChild(LayerColor::create(kGreen));
    clipped->addChild(clip);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        draw(plain);
        EXPECT_FALSE(stencilAttached()) << "plain frame";
        EXPECT_TRUE(near(pixel(125, 125), kBlue, 0));
        draw(clipped);
        EXPECT_TRUE(stencilAttached()) << "clipping frame";
        EXPECT_TRUE(near(pixel(125, 125), kGreen, 0));
        EXPECT_TRUE(near(pixel(525, 125), kGreen, 0));
        EXPECT_TRUE(near(pixel(300, 125), kBlue, 0)) << "between the squares";
    }
}

// A rectangle on whole pixels clips like any stencil, down to the edge pixel, and a stencil
// picture that cannot be decoded leaves nothing to show.
TEST_F(ClippingNodeTest, RectangleStencilsClipToTheirPixelsAndUndecodablePicturesShowNothing) {
    std::string good = png("good.png", 100, 100, solidImage(100, 100, kWhite));
    std::string bad = png("bad.png", 64, 64, makeImage(64, 64, [](int x, int y) {
                              return Color4B{uint8_t(x * 37 ^ y * 11), uint8_t(x * y), 9, 255};
                          }));
    {
        std::fstream f(bad, std::ios::in | std::ios::out | std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
        for (size_t i = 60; i < 90; ++i)
            bytes[i] ^= 0x5a;
        f.seekp(0);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }
    for (const std::string& picture : {good, bad}) {
        SCOPED_TRACE(picture);
        Scene* scene = sceneOn(kBlue);
        Sprite* stencil = Sprite::create(picture);
        stencil->setAnchorPoint({0, 0});
        stencil->setPosition(200, 300);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->addChild(LayerColor::create(kRed));
        scene->addChild(clip);
        draw(scene);
        const bool shown = picture == good;
        EXPECT_TRUE(near(pixel(200, 300), shown ? kRed : kBlue, 0)) << "first pixel";
        EXPECT_TRUE(near(pixel(299, 399), shown ? kRed : kBlue, 0)) << "last pixel";
        EXPECT_TRUE(near(pixel(199, 300), kBlue, 0));
        EXPECT_TRUE(near(pixel(300, 399), kBlue, 0));
        EXPECT_TRUE(near(pixel(250, 400), kBlue, 0));
        AutoreleasePool::instance().drain();
    }
}

TEST_F(ClippingNodeTest, ScrollViewCutsItsChildrenToTheViewRectangle) {
    struct Case {
        const char* name;
        float scale;
        bool clipping;
        bool nested;  // inside another clipping scroll view at (0, 0), 250 x 1024
        Vec2 inside, outside;
    };
    // The view: 200 x 300 at (100, 100). Scaled by 0.5 about its centre (200, 250) it spans
    // 150..250 x 175..325.
    const Case cases[] = {
        {"plain", 1, true, false, {110, 390}, {310, 150}},
        {"plain, below and left", 1, true, false, {290, 110}, {90, 90}},
        {"scaled", 0.5f, true, false, {155, 320}, {145, 250}},
        {"scaled, above", 0.5f, true, false, {245, 180}, {200, 330}},
        {"not clipping", 1, false, false, {150, 150}, {-1, -1}},
        {"nested: the outer view cuts at 250", 1, true, true, {245, 150}, {255, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = sceneOn(kBlue);
        ScrollView* view = ScrollView::create({200, 300});
        view->setPosition(100, 100);
        view->setScale(c.scale);
        view->setClippingToBounds(c.clipping);
        LayerColor* content = LayerColor::create(kGreen);
        content->setPosition(-100, -100);
        view->addChild(content);
        if (c.nested) {
            ScrollView* outer = ScrollView::create({250, 1024});
            outer->addChild(view);
            scene->addChild(outer);
        } else {
            scene->addChild(view);
        }
        draw(scene);
        EXPECT_TRUE(near(pixel(int(c.inside.x), int(c.inside.y)), kGreen, 0)) << "inside";
        if (c.outside.x >= 0) {
            EXPECT_TRUE(near(pixel(int(c.outside.x), int(c.outside.y)), kBlue, 0)) << "outside";
        } else {
            EXPECT_TRUE(near(pixel(600, 800), kGreen, 0)) << "unclipped";
        }
        AutoreleasePool::instance().drain();
    }
}

}  // namespace
}  // namespace lumi
