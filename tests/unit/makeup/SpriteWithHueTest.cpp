/*
 * Draws hue-turned sprites with the real shader and compares single pixels with colours worked out
 * on the CPU. A test builds a scene over a plain background, adds solid-colour sprites, sets hue
 * or opacity, draws, and then reads the pixel at a sprite's centre. The expected colour comes from
 * the sprite's own matrix, so these tests cover the path from that matrix to the screen rather
 * than the rotation formula. Further tests cover opacity, tint, the shared program and the
 * creation functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "makeup/SpriteWithHue.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/GLProgram.hpp"
#include "platform/render/ProgramState.hpp"
#include "unit/render/RenderTestSupport.hpp"

namespace lumi {
namespace {

using rendertest::near;
using rendertest::solidImage;
using rendertest::TraceRecorder;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
// The channels average 120, and a turn about the grey axis keeps that average while the channels
// swing around it.
constexpr Color4B kSaturated{230, 40, 90, 255};
// Each 8-bit rounding (texel, matrix product, blend) may move a channel by one.
constexpr int kTolerance = 2;

// The colour the shader should give an opaque texel, worked out on the CPU with the sprite's
// own matrix (premultiplied by its opacity), drawn over `under` with premultiplied blending.
Color4B expectedOver(const SpriteWithHue* sprite, Color4B texel, Color4B under) {
    // This matrix already contains the opacity, so the texel is not scaled by alpha again; only
    // the colour below is scaled, by 1 - alpha. The values are read at the time of the call, so
    // hue and opacity must still be those that were drawn.
    const ColorMatrix& m = sprite->getColorMatrix();
    const double in[3] = {texel.r / 255.0, texel.g / 255.0, texel.b / 255.0};
    const double alpha = sprite->getAlpha();
    uint8_t out[3];
    const uint8_t below[3] = {under.r, under.g, under.b};
    for (int c = 0; c < 3; ++c) {
        const double turned =
            std::clamp(in[0] * m[0][c] + in[1] * m[1][c] + in[2] * m[2][c], 0.0, 1.0);
        out[c] = uint8_t(std::lround(std::min(255.0, turned * 255 + below[c] * (1 - alpha))));
    }
    return {out[0], out[1], out[2], 255};
}

class SpriteWithHueTest : public rendertest::GLTest {
  protected:
    // The background goes in first, so sprites added later at the same z are drawn over it.
    Scene* sceneOn(Color4B background) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(background));
        return scene;
    }

    // The file name is made from the colour, for example texel_230_40_90.png, so two different
    // colours never share a file name within a test.
    SpriteWithHue* sprite(Color4B texel, Vec2 at = {384, 512}) {
        const std::string name = "texel_" + std::to_string(texel.r) + "_" +
                                 std::to_string(texel.g) + "_" + std::to_string(texel.b) + ".png";
        SpriteWithHue* s = SpriteWithHue::create(png(name, 32, 32, solidImage(32, 32, texel)));
        // A fatal assertion cannot be used in a function that returns a value. A failed creation
        // is reported here and the null is passed on to the caller.
        EXPECT_NE(s, nullptr);
        if (s) s->setPosition(at);
        return s;
    }
};

TEST_F(SpriteWithHueTest, TurnsASaturatedColourAsTheMatrixSays) {
    for (float angle : {0.0f, kPi / 2, kPi, 2 * kPi}) {
        SCOPED_TRACE(angle);
        Scene* scene = sceneOn(kBlack);
        SpriteWithHue* s = sprite(kSaturated);
        s->setHue(angle);
        scene->addChild(s);
        draw(scene);
        EXPECT_TRUE(near(pixel(384, 512), expectedOver(s, kSaturated, kBlack), kTolerance));
        if (angle == 0 || angle == 2 * kPi) {
            EXPECT_TRUE(near(pixel(384, 512), kSaturated, kTolerance)) << "own colours";
        }
        // Releases what this round's create() calls left in the pool. The scene and sprite
        // pointers must not be used after this.
        AutoreleasePool::instance().drain();
    }
    // Half a turn really moves the colour: the red channel drops, green and blue rise.
    Scene* scene = sceneOn(kBlack);
    SpriteWithHue* s = sprite(kSaturated);
    s->setHue(kPi);
    scene->addChild(s);
    draw(scene);
    const Color4B turned = pixel(384, 512);
    // Half a turn maps each channel v to 2 * 120 - v, so (230, 40, 90) becomes about (10, 200,
    // 150). The limits leave wide room on either side of that.
    EXPECT_LT(turned.r, 100);
    EXPECT_GT(turned.g, 120);
    EXPECT_GT(turned.b, 120);
}

TEST_F(SpriteWithHueTest, GreysBlackAndWhiteLookTheSameAtEveryAngle) {
    const Color4B greys[] = {{128, 128, 128, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}};
    for (float angle : {1.0f, kPi, 5.0f}) {
        // The background is blue because a black sprite on black would pass even if it were not
        // drawn at all.
        Scene* scene = sceneOn(kBlue);
        SpriteWithHue* parts[3];
        for (int i = 0; i < 3; ++i) {
            // Centres at x = 200, 350 and 500 keep the 32-pixel sprites apart, so each pixel read
            // belongs to one grey.
            parts[i] = sprite(greys[i], {200.0f + 150 * i, 512});
            parts[i]->setHue(angle);
            scene->addChild(parts[i]);
        }
        draw(scene);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(pixel(200 + 150 * i, 512), greys[i], kTolerance))
                << "grey " << i << " at " << angle;
        AutoreleasePool::instance().drain();
    }
}

TEST_F(SpriteWithHueTest, OpacityOwnOrCascadedScalesColourAndAlphaWithTheHueKept) {
    // Over blue, alpha shows in the blue that comes through: 255 * (1 - 128/255) = 127.
    Scene* scene = sceneOn(kBlue);
    SpriteWithHue* own = sprite(kSaturated, {200, 512});
    own->setHue(kPi / 2);
    own->setOpacity(128);
    scene->addChild(own);

    Node* parent = Node::create();
    // Without this the parent's opacity would stay its own. The child is never given an opacity,
    // so its alpha of 128/255 can only come from the parent.
    parent->setCascadeOpacityEnabled(true);
    SpriteWithHue* child = sprite(kSaturated, {500, 512});
    child->setHue(kPi / 2);
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);

    SpriteWithHue* gone = sprite(kSaturated, {650, 512});
    gone->setOpacity(0);
    scene->addChild(gone);
    draw(scene);

    EXPECT_FLOAT_EQ(own->getAlpha(), 128 / 255.0f);
    EXPECT_FLOAT_EQ(child->getAlpha(), 128 / 255.0f);
    EXPECT_FLOAT_EQ(child->getHue(), kPi / 2);
    // A quarter turn gives about (149, 201, 10). At alpha 128/255 over blue that becomes roughly
    // (75, 101, 132), and both the sprite's own and the inherited opacity must arrive there.
    const Color4B expected = expectedOver(own, kSaturated, kBlue);
    EXPECT_TRUE(near(pixel(200, 512), expected, kTolerance));
    EXPECT_TRUE(near(pixel(500, 512), expected, kTolerance)) << "cascaded from the parent";
    EXPECT_TRUE(near(pixel(650, 512), kBlue, 0)) << "opacity 0 draws nothing";

    // Fading the parent back in restores the full colour, still turned.
    parent->setOpacity(255);
    draw(scene);
    EXPECT_TRUE(near(pixel(500, 512), expectedOver(child, kSaturated, kBlue), kTolerance));
    // The match above uses the sprite's own matrix and would also hold if the hue had fallen back
    // to 0. This check rules that out.
    EXPECT_FALSE(near(pixel(500, 512), kSaturated, 20)) << "the hue is kept";
}

TEST_F(SpriteWithHueTest, ATintChangesNothing) {
    Scene* scene = sceneOn(kBlack);
    SpriteWithHue* tinted = sprite(kSaturated, {200, 512});
    tinted->setHue(1.0f);
    // A green tint, if it were multiplied in, would wipe out red and blue. Both sprites have the
    // same hue, so their pixels must be equal with no tolerance.
    tinted->setColor({0, 255, 0});
    SpriteWithHue* plain = sprite(kSaturated, {500, 512});
    plain->setHue(1.0f);
    scene->addChild(tinted);
    scene->addChild(plain);
    draw(scene);
    EXPECT_TRUE(near(pixel(200, 512), pixel(500, 512), 0));
    EXPECT_TRUE(near(pixel(200, 512), expectedOver(plain, kSaturated, kBlack), kTolerance));
}

TEST_F(SpriteWithHueTest, AllInstancesShareOneProgramWithAStateEach) {
    Scene* scene = sceneOn(kBlack);
    SpriteWithHue* a = sprite(kSaturated, {200, 512});
    SpriteWithHue* b = sprite(kSaturated, {500, 512});
    // Two hues are drawn in one frame. Were the matrix kept in the shared program instead of in
    // each sprite's state, one sprite could show the other's colour.
    a->setHue(0);
    b->setHue(kPi);
    scene->addChild(a);
    scene->addChild(b);
    draw(scene);

    GLProgram* program = GLProgramCache::instance().getProgram(SpriteWithHue::kProgramName);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->hasFailed());
    EXPECT_EQ(a->getProgramState()->getProgram(), program);
    EXPECT_EQ(b->getProgramState()->getProgram(), program);
    EXPECT_NE(a->getProgramState(), b->getProgramState());
    EXPECT_TRUE(near(pixel(200, 512), kSaturated, kTolerance));
    EXPECT_TRUE(near(pixel(500, 512), expectedOver(b, kSaturated, kBlack), kTolerance));
}

TEST_F(SpriteWithHueTest, EveryCreationFormGivesAHueSpriteOrNullWhenThereIsNoImage) {
    TraceRecorder trace;
    const std::string file = png("frame.png", 32, 16, solidImage(32, 16, kSaturated));
    // A missing picture, a null frame and an unknown frame name each give null, not an empty
    // sprite.
    EXPECT_EQ(SpriteWithHue::create("no_such_picture.png"), nullptr);
    EXPECT_EQ(SpriteWithHue::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(SpriteWithHue::createWithSpriteFrameName("no_such_picture.png"), nullptr);

    SpriteWithHue* whole = SpriteWithHue::create(file);
    SpriteWithHue* part = SpriteWithHue::create(file, Rect{0, 0, 8, 8});
    SpriteWithHue* byTexture = SpriteWithHue::createWithTexture(whole->getTexture());
    SpriteWithHue* byRect =
        SpriteWithHue::createWithTexture(whole->getTexture(), {4, 4, 10, 6}, false);
    // No sprite sheet is loaded here; the picture's file name itself serves as the frame name.
    SpriteWithHue* byName = SpriteWithHue::createWithSpriteFrameName(file);
    for (SpriteWithHue* s : {whole, part, byTexture, byRect, byName}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getHue(), 0);
        ASSERT_NE(s->getProgramState(), nullptr);
        // Created at full opacity: the identity.
        EXPECT_EQ(s->getColorMatrix()[0][0], 1.0f);
        EXPECT_EQ(s->getColorMatrix()[1][2], 0.0f);
    }
    // Sizes follow the picture or, where one was given, the rectangle. Unequal sides would reveal
    // a swap of width and height.
    EXPECT_EQ(whole->getContentSize(), (Size{32, 16}));
    EXPECT_EQ(part->getContentSize(), (Size{8, 8}));
    EXPECT_EQ(byTexture->getContentSize(), (Size{32, 16}));
    EXPECT_EQ(byRect->getContentSize(), (Size{10, 6}));
    EXPECT_EQ(byName->getContentSize(), (Size{32, 16}));
}

}  // namespace
}  // namespace lumi
