#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <tuple>

#include "platform/core/Layer.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/render/GLProgram.hpp"
#include "platform/render/ProgramState.hpp"
#include "platform/render/RenderQueue.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"
#include "unit/render/RenderTestSupport.hpp"

namespace lumi {
namespace {

using rendertest::makeImage;
using rendertest::near;
using rendertest::solidImage;
using rendertest::TraceRecorder;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// A sprite whose quad is drawn with another blend mode.
class BlendSprite : public Sprite {
  public:
    // Returns an autoreleased sprite, so it has to be added to a parent before the pool next
    // drains.
    static BlendSprite* create(const std::string& file, BlendMode blend) {
        auto* s = new BlendSprite();
        s->blend_ = blend;
        s->initWithFile(file);
        s->autorelease();
        return s;
    }
    // Sprite::draw fills a private queue first, then its quads are copied with the blend mode
    // replaced and added to the real queue. This relies on Sprite::draw adding quads alone, since
    // a command of another kind would be passed on as a quad.
    void draw(RenderQueue& queue, const AffineTransform& transform) override {
        RenderQueue own;
        Sprite::draw(own, transform);
        for (RenderQueue::Command c : own.commands()) {
            c.quad.blend = blend_;
            queue.addQuad(c.quad);
        }
    }

  private:
    BlendMode blend_ = BlendMode::Premultiplied;
};

class RendererTest : public rendertest::GLTest {
  protected:
    // The layer fills the design area and costs one quad and one draw call, which the counts
    // expected in the tests include.
    Scene* sceneOn(Color4B background) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(background));
        return scene;
    }
};

TEST_F(RendererTest, BlendsPremultipliedOverAColourLayer) {
    // Over opaque blue (0, 0, 255). The sprite's colour is texel (premultiplied on load) times
    // tint and opacity (premultiplied in the vertex); ONE, ONE_MINUS_SRC_ALPHA then adds the
    // destination scaled by 1 - source alpha. Each 8-bit rounding (texel, vertex colour,
    // blend result) may move a channel by one, hence +-2.
    struct Case {
        const char* name;
        Color4B texel;  // straight alpha, as in the file
        Color3B tint;
        uint8_t opacity;
        BlendMode blend;
        Color4B expected;
    };
    const Case cases[] = {
        // (255, 0, 0) * 128/255 = 128; blue 255 * (1 - 128/255) = 127.
        {"opaque texel at half opacity",
         kRed,
         Color3B::white(),
         128,
         BlendMode::Premultiplied,
         {128, 0, 127, 255}},
        // Premultiplied on load: (128, 0, 0, 128), the same result.
        {"half transparent texel",
         {255, 0, 0, 128},
         Color3B::white(),
         255,
         BlendMode::Premultiplied,
         {128, 0, 127, 255}},
        // White texel (128, 128, 128, 128) tinted green: (0, 128, 0, 128).
        {"tinted half transparent texel",
         {255, 255, 255, 128},
         {0, 255, 0},
         255,
         BlendMode::Premultiplied,
         {0, 128, 127, 255}},
        // Both halves: 255 * 0.502 * 0.502 = 64; blue 255 * (1 - 0.252) = 191.
        {"half transparent texel at half opacity",
         {255, 0, 0, 128},
         Color3B::white(),
         128,
         BlendMode::Premultiplied,
         {64, 0, 191, 255}},
        // ONE, ONE: (128, 0, 0, 128) added to blue, alpha saturating.
        {"additive", kRed, Color3B::white(), 128, BlendMode::Additive, {128, 0, 255, 255}},
        // Replaces the destination, premultiplied alpha included.
        {"opaque blend",
         {255, 0, 0, 128},
         Color3B::white(),
         255,
         BlendMode::Opaque,
         {128, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name goes into the file name, so a picture cached for an earlier case cannot
        // stand in for this one.
        std::string file = png(std::string(c.name) + ".png", 32, 32, solidImage(32, 32, c.texel));
        Scene* scene = sceneOn(kBlue);
        Sprite* sprite = BlendSprite::create(file, c.blend);
        sprite->setPosition(384, 512);
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        scene->addChild(sprite);
        draw(scene);
        EXPECT_TRUE(near(pixel(384, 512), c.expected, 2));
        EXPECT_TRUE(near(pixel(10, 10), kBlue, 0)) << "outside the sprite";
        // Frees this case's scene and sprite before the next case; nothing may use the raw
        // pointers after this.
        AutoreleasePool::instance().drain();
    }
}

// Hidden quads (scale 0, or wholly beyond an edge) draw nothing, so their pictures are never
// decoded; a sprite just inside an edge is.
TEST_F(RendererTest, PicturesOfQuadsThatCoverNoPixelAreNeverDecoded) {
    struct Case {
        const char* name;
        float x, y, scale;
        bool decoded;
    };
    // Positions are centres and the picture is 32 wide, so at x -17 its right edge is at -1,
    // outside, while at -15 it is at 1 and one column of pixels shows. On the far sides, 785 - 16
    // = 769 is beyond 768 and 1041 - 16 = 1025 beyond 1024.
    const Case cases[] = {
        {"scale 0", 384, 512, 0, false},  {"left", -17, 512, 1, false},
        {"right", 785, 512, 1, false},    {"below", 384, -17, 1, false},
        {"above", 384, 1041, 1, false},   {"just inside", -15, 512, 1, true},
        {"on screen", 384, 512, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = png(std::string(c.name) + ".png", 32, 32, solidImage(32, 32, kRed));
        Scene* scene = sceneOn(kBlue);
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(c.x, c.y);
        sprite->setScale(c.scale);
        scene->addChild(sprite);
        draw(scene);
        // A GL name other than 0 means that the picture was decoded and uploaded, so this tells
        // whether the draw asked for it.
        EXPECT_EQ(sprite->getTexture()->getName() != 0, c.decoded);
        // One quad is the background layer's; a sprite that covers no pixel is dropped before it
        // is counted.
        EXPECT_EQ(renderer_->lastFrameStats().quads, c.decoded ? 2 : 1);
        AutoreleasePool::instance().drain();
    }
}

// Decoded pictures, and pictures made from pixels in memory, are uploaded ahead of their first
// draw, at most a budget at a time and while the frame has time left, in the order they were
// made, and draw as pictures uploaded at the draw do (premultiplied).
TEST_F(RendererTest, DecodedPicturesAreUploadedAheadWithinABudget) {
    constexpr Color4B kHalfRed{255, 0, 0, 128};
    std::vector<RefPtr<Sprite>> sprites;
    for (int i = 0; i < 3; ++i) {
        if (i == 1) {
            Texture2D* pixels = Texture2D::createFromPixels(64, 64, solidImage(64, 64, kHalfRed));
            sprites.emplace_back(Sprite::createWithTexture(pixels));
        } else {
            std::string file =
                png("ahead" + std::to_string(i) + ".png", 64, 64, solidImage(64, 64, kWhite));
            sprites.emplace_back(Sprite::create(file));
        }
        sprites.back()->setPosition(100 + 200 * i, 512);
    }
    auto uploaded = [&] {
        int n = 0;
        for (const auto& s : sprites)
            n += s->getTexture()->getName() != 0;
        return n;
    };
    EXPECT_EQ(uploaded(), 0) << "nothing is uploaded before it is asked for";
    // Once every decoding has finished (a later picture starts the workers again), one byte of
    // budget takes one picture a call; which pictures have finished decoding otherwise depends
    // on the workers' timing.
    Texture2D::stopDecoding();
    // A frame that has used its time leaves them to later frames.
    Texture2D::uploadDecoded(size_t(1) << 30, std::chrono::steady_clock::now());
    EXPECT_EQ(uploaded(), 0);
    for (int expected = 1; expected <= 3; ++expected) {
        Texture2D::uploadDecoded(1);
        EXPECT_EQ(uploaded(), expected);
        EXPECT_NE(sprites[size_t(expected) - 1]->getTexture()->getName(), 0u) << "creation order";
    }
    Scene* scene = sceneOn(kBlue);
    for (const auto& s : sprites)
        scene->addChild(s.get());
    draw(scene);
    EXPECT_TRUE(near(pixel(100, 512), kWhite, 0));
    // Premultiplied red at 128 over blue: 128, 0, 255 - 128.
    EXPECT_TRUE(near(pixel(300, 512), {128, 0, 127, 255}, 1));
    EXPECT_TRUE(near(pixel(500, 512), kWhite, 0));
    AutoreleasePool::instance().drain();
}

TEST_F(RendererTest, FadeCoversTheWholeWindowAndCountsAsOneDraw) {
    Scene* scene = sceneOn(kWhite);
    // Red at alpha 128 (premultiplied 128, 0, 0, 128) over white: 128 + 127 = 255, 0 + 127.
    draw(scene, 0.5f, {255, 0, 0});
    // Two opposite corners of the window and its centre; a fade quad that fell short of an edge
    // would leave a corner white.
    for (auto [x, y] : {std::pair{0, 0}, {767, 1023}, {384, 512}})
        EXPECT_TRUE(near(pixel(x, y), {255, 127, 127, 255}, 2)) << x << "," << y;
    // One call for the background and one for the fade.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2);

    // With no colour given the fade is black, and at full strength nothing of the white layer
    // shows through.
    draw(scene, 1.0f);
    EXPECT_TRUE(near(pixel(384, 512), kBlack, 0));
    // A fade of 0 adds no quad at all, so the background's call is the only one left.
    draw(scene, 0.0f);
    EXPECT_TRUE(near(pixel(384, 512), kWhite, 0));
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
}

TEST_F(RendererTest, DesignSpaceStretchesOverTheWindowAndFollowsTheSceneTransform) {
    ASSERT_TRUE(context_->resize(720, 1280));
    Scene* scene = Scene::create();
    LayerColor* quarter = LayerColor::create(kRed, 384, 512);
    scene->addChild(quarter);
    draw(scene);
    // Exact fit: 384 of 768 points is 360 of 720 pixels, 512 of 1024 is 640 of 1280.
    EXPECT_TRUE(near(pixel(0, 0), kRed, 0));
    // The probes sit two pixels to either side of the edges at x 360 and y 640, so a small error
    // in the stretch shows up.
    EXPECT_TRUE(near(pixel(358, 638), kRed, 0));
    EXPECT_TRUE(near(pixel(362, 638), kBlack, 0));
    EXPECT_TRUE(near(pixel(358, 642), kBlack, 0));

    // A scene squeezed vertically about its centre: design y 0..1024 spans 0.1..0.9 of the height.
    quarter->setContentSize({768, 1024});
    scene->setScaleY(0.8f);
    draw(scene);
    EXPECT_TRUE(near(pixel(360, 124), kBlack, 0));
    EXPECT_TRUE(near(pixel(360, 132), kRed, 0));
    EXPECT_TRUE(near(pixel(360, 1148), kRed, 0));
    EXPECT_TRUE(near(pixel(360, 1156), kBlack, 0));
}

TEST_F(RendererTest, TurnedAndFlippedSpritesLandInTheirBoundingBox) {
    // A 40 x 20 picture of four quadrants, y = 0 its top row.
    auto quadrants = [](int x, int y) {
        bool top = y < 10, left = x < 20;
        return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
    };
    auto picture = makeImage(40, 20, quadrants);
    // The same picture as an atlas stores it when rotated: turned 90 degrees clockwise, 20 x 40.
    auto atlas = makeImage(20, 40, [&](int ax, int ay) { return quadrants(ay, 19 - ax); });
    // In the atlas, texel (0, 0) comes from picture (0, 19), the blue bottom left, and texel (19,
    // 0) from picture (0, 0), the red top left: a clockwise turn takes them to the top left and
    // top right. The RefPtrs keep both textures alive across the drains in the loop.
    RefPtr<Texture2D> pictureTexture(Texture2D::createFromPixels(40, 20, picture));
    RefPtr<Texture2D> atlasTexture(Texture2D::createFromPixels(20, 40, atlas));

    struct Case {
        const char* name;
        bool atlasFrame;
        float rotation;
        bool flipX, flipY;
        Size box;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    // Positive angles turn clockwise, and a flip applies before the turn. At -90 the picture's
    // right column, green over white, becomes the top row read from left to right, and its left
    // column becomes the bottom row. Frames stored turned must give the same results as the
    // upright picture.
    const Case cases[] = {
        {"upright", false, 0, false, false, {40, 20}, kRed, kGreen, kBlue, kWhite},
        // Mirrored (green | red over white | blue), then turned clockwise: the left column
        // goes to the top.
        {"turned 90 and flipped in x",
         false,
         90,
         true,
         false,
         {20, 40},
         kWhite,
         kGreen,
         kBlue,
         kRed},
        {"turned -90", false, -90, false, false, {20, 40}, kGreen, kWhite, kRed, kBlue},
        {"rotated atlas frame", true, 0, false, false, {40, 20}, kRed, kGreen, kBlue, kWhite},
        {"rotated atlas frame flipped in y",
         true,
         0,
         false,
         true,
         {40, 20},
         kBlue,
         kWhite,
         kRed,
         kGreen},
        {"rotated atlas frame turned 90",
         true,
         90,
         false,
         false,
         {20, 40},
         kBlue,
         kRed,
         kWhite,
         kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        // The rectangle gives the frame's upright size, 40 x 20, although it takes up 20 x 40
        // texels in the atlas; the last argument says that it is stored turned.
        Sprite* sprite =
            c.atlasFrame ? Sprite::createWithTexture(atlasTexture.get(), Rect{0, 0, 40, 20}, true)
                         : Sprite::createWithTexture(pictureTexture.get());
        sprite->setPosition(300, 500);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene->addChild(sprite);
        draw(scene);

        Rect box = sprite->getBoundingBox();
        EXPECT_NEAR(box.size.width, c.box.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.box.height, 1e-3);
        // Rounded, not cut off: after a turn an edge may come out as 289.9999, which a plain cast
        // would make 289.
        int x0 = int(std::lround(box.getMinX())), x1 = int(std::lround(box.getMaxX()));
        int y0 = int(std::lround(box.getMinY())), y1 = int(std::lround(box.getMaxY()));
        // A quarter of the box in from two sides is the middle of a quadrant, well away from the
        // borders between colours. For the upright picture the box is 280..320 x 490..510, so the
        // top left is read at (290, 505).
        int qx = (x1 - x0) / 4, qy = (y1 - y0) / 4;
        EXPECT_TRUE(near(pixel(x0 + qx, y1 - qy), c.topLeft, 0)) << "top left";
        EXPECT_TRUE(near(pixel(x1 - qx, y1 - qy), c.topRight, 0)) << "top right";
        EXPECT_TRUE(near(pixel(x0 + qx, y0 + qy), c.bottomLeft, 0)) << "bottom left";
        EXPECT_TRUE(near(pixel(x1 - qx, y0 + qy), c.bottomRight, 0)) << "bottom right";
        int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        // The middle of a side lies where two quadrants meet, so the check is just that some part
        // of the picture is there. The box's upper bounds are exclusive, hence x1 - 1 and y1 - 1.
        for (auto [x, y] : {std::pair{x0, my}, {x1 - 1, my}, {mx, y0}, {mx, y1 - 1}})
            EXPECT_FALSE(near(pixel(x, y), kBlack, 0)) << "edge inside " << x << "," << y;
        // These points leave one pixel free next to the box and must still show the background.
        for (auto [x, y] : {std::pair{x0 - 2, my}, {x1 + 1, my}, {mx, y0 - 2}, {mx, y1 + 1}})
            EXPECT_TRUE(near(pixel(x, y), kBlack, 0)) << "outside " << x << "," << y;
        AutoreleasePool::instance().drain();
    }
}

TEST_F(RendererTest, GlobalZDrawsALaterChildBehindAnEarlierOne) {
    std::string red = png("red.png", 40, 40, solidImage(40, 40, kRed));
    std::string green = png("green.png", 40, 40, solidImage(40, 40, kGreen));
    std::string blue = png("blue.png", 10, 10, solidImage(10, 10, kBlue));
    for (bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "later child at global z -1" : "tree order");
        Scene* scene = Scene::create();
        Sprite* earlier = Sprite::create(red);
        Sprite* later = Sprite::create(green);
        // No global z of its own: drawn with its parent's.
        Sprite* grandchild = Sprite::create(blue);
        earlier->setPosition(200, 200);
        later->setPosition(200, 200);
        // Given in the parent's space, which starts at its lower left corner: (20, 20) is the
        // middle of the 40 x 40 sprite, so the blue square is centred on window point (200, 200).
        grandchild->setPosition(20, 20);
        later->addChild(grandchild);
        scene->addChild(earlier);
        scene->addChild(later);
        if (behind) later->setGlobalZOrder(-1);
        draw(scene);
        // Point (190, 190) is covered by both large sprites but lies outside the small blue one,
        // which spans 195..204. The next probe falls on the blue one, and there red shows that the
        // grandchild went behind together with its parent.
        EXPECT_TRUE(near(pixel(190, 190), behind ? kRed : kGreen, 0));
        EXPECT_TRUE(near(pixel(200, 200), behind ? kRed : kBlue, 0));
        AutoreleasePool::instance().drain();
    }
}

// Sends the texel's colour through u_hue and scales the alpha alone, without multiplying the
// colour by it. The varying has to match the one written by shader::kSpriteVertex, or the program
// does not link. GL starts uniforms at zero, so a node using this shader has to set both u_hue and
// u_alpha.
constexpr const char* kChannelFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_hue;
uniform float u_alpha;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(u_hue * texel.rgb, texel.a * u_alpha);
}
)";

TEST_F(RendererTest, ProgramStateUniformsAndCallbacksDriveACustomShader) {
    GLProgram* program = GLProgram::createWithSource(shader::kSpriteVertex, kChannelFragment);
    GLProgramCache::instance().addProgram(program, "test.channels");
    ASSERT_EQ(GLProgramCache::instance().getProgram("test.channels"), program);
    std::string red = png("red.png", 20, 20, solidImage(20, 20, kRed));

    // Column-major: column 0 is where red goes.
    const float redToGreen[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    const float redToBlue[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int greenCalls = 0, blueCalls = 0;

    Scene* scene = Scene::create();
    Sprite* byCallback = Sprite::create(red);
    Sprite* byValue = Sprite::create(red);
    byCallback->setPosition(100, 100);
    byValue->setPosition(200, 100);
    ProgramState* callbackState = ProgramState::create(program);
    callbackState->setUniformFloat("u_alpha", 1);
    // The callback gets the program and the uniform's location at the draw and sets the value
    // itself. It captures the counter and the matrix by reference, so both have to outlive the
    // draws.
    callbackState->setUniformCallback("u_hue", [&](GLProgram* p, int location) {
        ++greenCalls;
        p->setUniformMat3(location, redToGreen);
    });
    ProgramState* valueState =
        ProgramState::create(GLProgramCache::instance().getProgram("test.channels"));
    valueState->setUniformFloat("u_alpha", 1);
    valueState->setUniformMat3("u_hue", identity);
    byCallback->setProgramState(callbackState);
    byValue->setProgramState(valueState);
    scene->addChild(byCallback);
    scene->addChild(byValue);

    draw(scene);
    EXPECT_TRUE(near(pixel(100, 100), kGreen, 1));
    EXPECT_TRUE(near(pixel(200, 100), kRed, 1));
    EXPECT_EQ(greenCalls, 1);
    // Same program, but each node has its own state.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2);

    callbackState->setUniformCallback("u_hue", [&](GLProgram* p, int location) {
        ++blueCalls;
        p->setUniformMat3(location, redToBlue);
    });
    // Drawn twice, so that the count tells a callback run at each draw from one whose value was
    // kept after the first.
    draw(scene);
    draw(scene);
    EXPECT_TRUE(near(pixel(100, 100), kBlue, 1));
    EXPECT_EQ(greenCalls, 1) << "registering again replaces the callback";
    EXPECT_EQ(blueCalls, 2) << "called at every draw";

    // A value under the callback's name replaces the callback too.
    callbackState->setUniformMat3("u_hue", identity);
    // The shader scales only alpha, so the source is (255, 0, 0, 128) and its red is not dimmed.
    // Added to what is left of the white, red saturates at 255.
    callbackState->setUniformFloat("u_alpha", 0.5f);
    // The scene has no background layer, so the clear colour is what the half transparent sprite
    // is blended with.
    renderer_->setClearColor({1, 1, 1, 1});
    draw(scene);
    EXPECT_EQ(blueCalls, 2);
    // Red at alpha 128 over white: 255 + 0, then 0 + 255 * (1 - 128/255) = 127.
    EXPECT_TRUE(near(pixel(100, 100), {255, 127, 127, 255}, 2));
}

TEST_F(RendererTest, BrokenShaderIsLoggedOnceAndDrawsNothing) {
    TraceRecorder logs;
    // Source that cannot compile still yields a program object that a ProgramState accepts; the
    // failure is reported through hasFailed.
    GLProgram* broken = GLProgram::createWithSource(
        shader::kSpriteVertex, "precision mediump float; void main() { oops }");
    std::string red = png("red.png", 20, 20, solidImage(20, 20, kRed));
    Scene* scene = Scene::create();
    Sprite* plain = Sprite::create(red);
    Sprite* shaded = Sprite::create(red);
    plain->setPosition(100, 100);
    shaded->setPosition(200, 100);
    shaded->setProgramState(ProgramState::create(broken));
    scene->addChild(plain);
    scene->addChild(shaded);
    // The second draw shows that the failure is remembered: compiling again would log a second
    // line.
    draw(scene);
    draw(scene);
    // The neighbour with the standard shader is not affected by the broken one in the same frame.
    EXPECT_TRUE(near(pixel(100, 100), kRed, 0));
    EXPECT_TRUE(near(pixel(200, 100), kBlack, 0));
    EXPECT_TRUE(broken->hasFailed());
    EXPECT_EQ(logs.lines("shader").size(), 1u);
}

TEST_F(RendererTest, BatchesQuadsThatShareTextureProgramAndBlend) {
    std::string a = png("a.png", 8, 8, solidImage(8, 8, kRed));
    std::string b = png("b.png", 8, 8, solidImage(8, 8, kGreen));
    // Held here because the pool is drained after each case, and a later case still builds its
    // states from this program.
    RefPtr<GLProgram> program(
        GLProgram::createWithSource(shader::kSpriteVertex, shader::kSpriteFragment));
    // Places the sprites in rows of 20, 30 points apart, so that 8 x 8 pictures never overlap.
    // Number 199 is in column 19 of row 9, at (20 + 19 * 30, 20 + 9 * 30) = (590, 290).
    auto grid = [](Scene* scene, int count, const std::function<Sprite*(int)>& make) {
        for (int i = 0; i < count; ++i) {
            Sprite* s = make(i);
            s->setPosition(float(20 + (i % 20) * 30), float(20 + (i / 20) * 30));
            scene->addChild(s);
        }
    };
    struct Case {
        const char* name;
        std::function<void(Scene*)> build;
        int drawCalls;
        int quads;
    };
    // A batch is a run of neighbouring quads that can share one call, so order counts as much as
    // content: 200 sprites in two runs take 2 calls, while 10 that alternate between two textures
    // take 10.
    const Case cases[] = {
        {"200 sprites of one texture",
         [&](Scene* s) { grid(s, 200, [&](int) { return Sprite::create(a); }); }, 1, 200},
        {"two textures in two runs",
         [&](Scene* s) { grid(s, 200, [&](int i) { return Sprite::create(i < 100 ? a : b); }); }, 2,
         200},
        {"two textures alternating",
         [&](Scene* s) { grid(s, 10, [&](int i) { return Sprite::create(i % 2 ? a : b); }); }, 10,
         10},
        {"alternating, sorted apart by global z",
         [&](Scene* s) {
             grid(s, 200, [&](int i) {
                 Sprite* sprite = Sprite::create(i % 2 ? a : b);
                 // Odd sprites get z 1 and even ones z 0, so sorting gathers the alternating
                 // textures into two runs of 100.
                 sprite->setGlobalZOrder(float(i % 2));
                 return sprite;
             });
         },
         2, 200},
        {"own program states never batch",
         [&](Scene* s) {
             grid(s, 3, [&](int) {
                 Sprite* sprite = Sprite::create(a);
                 // The three states share one program, yet each has its own uniform values, so
                 // their quads cannot go into one call.
                 sprite->setProgramState(ProgramState::create(program.get()));
                 return sprite;
             });
         },
         3, 3},
        {"colour layer then sprites",
         [&](Scene* s) {
             // The layer's quad is not batched with the sprites that follow, hence 2 calls for 1 +
             // 50 quads.
             s->addChild(LayerColor::create(kBlue));
             grid(s, 50, [&](int) { return Sprite::create(a); });
         },
         2, 51},
        {"hidden and transparent sprites cost nothing",
         [&](Scene* s) {
             grid(s, 4, [&](int i) {
                 Sprite* sprite = Sprite::create(a);
                 // Of the four sprites the second is invisible and the third has opacity 0. The
                 // two that remain become neighbours in the queue and still share one call.
                 if (i == 1) sprite->setVisible(false);
                 if (i == 2) sprite->setOpacity(0);
                 return sprite;
             });
         },
         1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        c.build(scene);
        draw(scene);
        EXPECT_EQ(renderer_->lastFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(renderer_->lastFrameStats().quads, c.quads);
        AutoreleasePool::instance().drain();
    }
    // The batched frame is the right picture: the last sprite of the first case's grid.
    Scene* scene = Scene::create();
    grid(scene, 200, [&](int) { return Sprite::create(a); });
    draw(scene);
    EXPECT_TRUE(near(pixel(20 + 19 * 30, 20 + 9 * 30), kRed, 0));
    // Ten points right of the sprite's centre is past its edge, 4 points away, and beyond the last
    // column, so the background must show.
    EXPECT_TRUE(near(pixel(20 + 19 * 30 + 10, 20 + 9 * 30), kBlack, 0));
}

// An 8 x 8 picture whose neighbouring texels differ in every channel, so any blend of two shows.
constexpr int kChecks = 8;
// Multiplying by 36 keeps the values within a byte, as 7 * 36 = 252. Blue takes the remainder by 8
// before it is scaled: texel (1, 2) gives (5 + 6) % 8 = 3 and so (36, 72, 108).
Color4B checkTexel(int x, int y) {
    return {uint8_t(x * 36), uint8_t(y * 36), uint8_t((x * 5 + y * 3) % 8 * 36), 255};
}

// What GL's linear filter returns at texel coordinates (s, t), t = 0 the picture's top edge,
// clamped to the edge.
Color4B bilinearCheck(double s, double t) {
    // Stands for clamping to the edge: a neighbour outside the picture is replaced by the border
    // texel, so samples near the rim blend that texel with itself.
    auto clampIndex = [](int i) { return std::clamp(i, 0, kChecks - 1); };
    // Texel centres lie at halves, hence the 0.5. At s = 2.5 x0 is 2 and fx 0, the texel itself;
    // at s = 3 x0 is 2 and fx 0.5, an even blend of texels 2 and 3. At s = 0.25 floor gives -1,
    // where a plain cast would give 0 and a negative weight.
    int x0 = int(std::floor(s - 0.5)), y0 = int(std::floor(t - 0.5));
    double fx = s - 0.5 - x0, fy = t - 0.5 - y0;
    double sum[4] = {0, 0, 0, 0};
    for (auto [dx, dy, weight] : {std::tuple{0, 0, (1 - fx) * (1 - fy)},
                                  {1, 0, fx * (1 - fy)},
                                  {0, 1, (1 - fx) * fy},
                                  {1, 1, fx * fy}}) {
        Color4B c = checkTexel(clampIndex(x0 + dx), clampIndex(y0 + dy));
        sum[0] += c.r * weight;
        sum[1] += c.g * weight;
        sum[2] += c.b * weight;
        sum[3] += c.a * weight;
    }
    // The four weights add up to 1, so a sum stays within 0..255 and fits the byte after rounding.
    auto channel = [](double v) { return uint8_t(std::lround(v)); };
    return {channel(sum[0]), channel(sum[1]), channel(sum[2]), channel(sum[3])};
}

// Reads the filter from GL itself, not from the renderer's own records, and leaves the texture
// bound. After a draw it shows what the last batch using the texture set.
GLint filterOf(Texture2D* texture) {
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    return filter;
}

class TextureFilterTest : public RendererTest {
  protected:
    void SetUp() override {
        RendererTest::SetUp();
        // Made once for each test and held here, so the same texture lives on through the drains
        // between a test's cases.
        checks_ = RefPtr<Texture2D>(
            Texture2D::createFromPixels(kChecks, kChecks, makeImage(kChecks, kChecks, checkTexel)));
    }
    void TearDown() override {
        // Lets go of the texture before the base class takes down its own setup.
        checks_.reset();
        RendererTest::TearDown();
    }

    // Adds a sprite of the shared picture centred on the position. The scene keeps it, so the
    // returned pointer is good as long as the scene is.
    Sprite* checks(Scene* scene, Vec2 position, float scale = 1, float rotation = 0) {
        Sprite* sprite = Sprite::createWithTexture(checks_.get());
        sprite->setPosition(position);
        sprite->setScale(scale);
        sprite->setRotation(rotation);
        scene->addChild(sprite);
        return sprite;
    }

    // Every pixel of the window box from (left, bottom), `size` pixels wide and high, against
    // the filter's result at the texel coordinates `texelAt` gives for the pixel's centre.
    ::testing::AssertionResult drawsChecks(int left, int bottom, int size, int tolerance,
                                           const std::function<Vec2(double, double)>& texelAt) {
        // Stops at the first pixel that differs and names it, so a wrong filter gives one message
        // and not one for each pixel.
        for (int y = bottom; y < bottom + size; ++y)
            for (int x = left; x < left + size; ++x) {
                // GL samples at pixel centres, hence the halves: pixel 100 of a picture starting
                // at x 100 reads texel coordinate 0.5, the centre of the first texel.
                Vec2 st = texelAt(x + 0.5, y + 0.5);
                auto result = near(pixel(x, y), bilinearCheck(st.x, st.y), tolerance);
                if (!result) return result << " at pixel " << x << "," << y;
            }
        return ::testing::AssertionSuccess();
    }

    RefPtr<Texture2D> checks_;
};

// A quad that puts one texel on each whole pixel samples nearest and draws the picture's texels
// exactly; a scaled quad, or one half a pixel off the grid, samples linearly and draws the blends.
TEST_F(TextureFilterTest, TexelsOnWholePixelsSampleNearestAndAllOthersLinearly) {
    struct Case {
        const char* name;
        Vec2 position;
        float scale, rotation;
        Size window;
        GLint filter;
        int tolerance;           // llvmpipe weighs linear samples in 1/256ths
        int left, bottom, size;  // the box checked, in window pixels
        // The texel coordinates at a window point.
        std::function<Vec2(double x, double y)> texelAt;
    };
    // An 8 x 8 picture centred on 104 covers 100..108. Moved by half a pixel it covers
    // 100.5..108.5, so the outer columns are partly covered and the box checked is just 101..107;
    // pixel 101 then reads s = 101.5 - 100.5 = 1, an even blend of texels 0 and 1. On the 960 x
    // 1280 window the edges move to 100 * 1.25 = 125 and 108 * 1.25 = 135.
    const Case cases[] = {
        {"one to one on whole pixels",
         {104, 104},
         1,
         0,
         {768, 1024},
         GL_NEAREST,
         0,
         100,
         100,
         8,
         [](double x, double y) { return Vec2(float(x - 100), float(108 - y)); }},
        // The picture's right column along the top.
        {"turned a quarter on whole pixels",
         {104, 104},
         1,
         -90,
         {768, 1024},
         GL_NEAREST,
         0,
         100,
         100,
         8,
         [](double x, double y) { return Vec2(float(y - 100), float(x - 100)); }},
        {"half a pixel off the grid",
         {104.5f, 104},
         1,
         0,
         {768, 1024},
         GL_LINEAR,
         1,
         101,
         100,
         7,
         [](double x, double y) { return Vec2(float(x - 100.5), float(108 - y)); }},
        {"scaled twice",
         {108, 108},
         2,
         0,
         {768, 1024},
         GL_LINEAR,
         2,
         100,
         100,
         16,
         [](double x, double y) { return Vec2(float((x - 100) / 2), float((116 - y) / 2)); }},
        // The design size stretched over a larger window: a texel covers 1.25 pixels.
        {"one to one in design space on a stretched window",
         {104, 104},
         1,
         0,
         {960, 1280},
         GL_LINEAR,
         2,
         125,
         125,
         10,
         [](double x, double y) { return Vec2(float((x - 125) / 1.25), float((135 - y) / 1.25)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, since a window size stays in force until the next resize.
        ASSERT_TRUE(context_->resize(int(c.window.width), int(c.window.height)));
        Scene* scene = sceneOn(kBlack);
        checks(scene, c.position, c.scale, c.rotation);
        draw(scene);
        // The pixels alone could not always tell the filters apart, because a linear sample taken
        // exactly at a texel's centre returns that texel; so the filter is read as well.
        EXPECT_EQ(filterOf(checks_.get()), c.filter);
        EXPECT_TRUE(drawsChecks(c.left, c.bottom, c.size, c.tolerance, c.texelAt));
        AutoreleasePool::instance().drain();
    }
}

// The filter is chosen per batch: a picture drawn both ways in one frame samples nearest for the
// batch whose quads all sit on the pixel grid and linearly for any other, and a batch that mixes
// the two samples linearly. Each frame leaves the picture set as its last batch used it.
TEST_F(TextureFilterTest, EachBatchSamplesAsAllItsQuadsAllow) {
    std::string other = png("other.png", 8, 8, solidImage(8, 8, kRed));
    auto oneToOne = [](double x, double y) { return Vec2(float(x - 100), float(108 - y)); };
    auto halfOff = [](double x, double y) { return Vec2(float(x - 200.5), float(108 - y)); };
    struct Case {
        const char* name;
        bool between;  // another picture's sprite between the two
        GLint filterAfter;
        int drawCalls;
    };
    // Each case draws a frame of the picture on the grid only first, so the picture starts the
    // frame sampled nearest.
    const Case cases[] = {
        {"two batches", true, GL_LINEAR, 4},
        {"one batch of both", false, GL_LINEAR, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* alone = sceneOn(kBlack);
        checks(alone, {104, 104});
        draw(alone);
        // Makes sure of the starting state: the linear filter found after the next frame must then
        // have been set during that frame.
        ASSERT_EQ(filterOf(checks_.get()), GL_NEAREST);

        Scene* scene = sceneOn(kBlack);
        checks(scene, {104, 104});
        // The other texture between the two sprites ends the first batch, giving background,
        // picture, other and picture, 4 calls. Without it both quads share one batch, 2 calls with
        // the background.
        if (c.between) {
            Sprite* between = Sprite::create(other);
            between->setPosition(400, 400);
            scene->addChild(between);
        }
        checks(scene, {204.5f, 104});
        draw(scene);
        EXPECT_EQ(renderer_->lastFrameStats().drawCalls, c.drawCalls);
        // Holds with no tolerance even when the shared batch samples linearly: on the grid the
        // samples hit texel centres, where the neighbours weigh 0.
        EXPECT_TRUE(drawsChecks(100, 100, kChecks, 0, oneToOne)) << "on the grid";
        EXPECT_TRUE(drawsChecks(201, 100, kChecks - 1, 1, halfOff)) << "half a pixel off";
        EXPECT_EQ(filterOf(checks_.get()), c.filterAfter);
        AutoreleasePool::instance().drain();
    }
}

TEST_F(RendererTest, DrawStatsReachTheTraceOnlyWhenEnabled) {
    TraceRecorder trace;
    Scene* scene = sceneOn(kBlue);
    draw(scene);
    renderer_->setTraceStats(true);
    // The only draw made while the stats are on. The fade adds a second call and a second quad, so
    // its event cannot be mistaken for one of the plain frames around it.
    draw(scene, 0.5f);
    renderer_->setTraceStats(false);
    draw(scene);
    auto events = trace.events("draw");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["calls"], 2);
    EXPECT_EQ(events[0]["quads"], 2);
}

TEST_F(RendererTest, CustomCommandsKeepTheirPlaceAndEndTheBatch) {
    std::string a = png("a.png", 8, 8, solidImage(8, 8, kRed));
    // A node that adds a custom command instead of a quad. The command's place in the order comes
    // from the marker's own z member, passed straight to the queue.
    class Marker : public Node {
      public:
        std::function<void()> work;
        float z = 0;
        void draw(RenderQueue& queue, const AffineTransform&) override { queue.addCustom(z, work); }
    };
    // Tree order among z = 0 puts the work between the sprites; z = -1 before both.
    for (auto [z, drawCalls] : {std::pair{0.0f, 2}, {-1.0f, 1}}) {
        SCOPED_TRACE(z);
        int runs = 0;
        Scene* scene = Scene::create();
        Sprite* first = Sprite::create(a);
        Sprite* second = Sprite::create(a);
        first->setPosition(100, 100);
        second->setPosition(200, 100);
        // Created with new, so it is given to the pool here; the scene keeps it until the drain at
        // the end of the loop.
        auto* marker = new Marker();
        marker->autorelease();
        marker->z = z;
        // State the renderer must not rely on keeping across the work.
        marker->work = [&] {
            ++runs;
            // The program, texture, blending and vertex buffer are all taken away, so the second
            // sprite comes out red only if the renderer sets them again after the work.
            glUseProgram(0);
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_BLEND);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        };
        scene->addChild(first);
        scene->addChild(marker);
        scene->addChild(second);
        draw(scene);
        EXPECT_EQ(runs, 1);
        // The work is not counted as a draw call. Between the sprites it splits their batch in
        // two; ahead of both it leaves them in a single one.
        EXPECT_EQ(renderer_->lastFrameStats().drawCalls, drawCalls);
        EXPECT_TRUE(near(pixel(100, 100), kRed, 0));
        EXPECT_TRUE(near(pixel(200, 100), kRed, 0));
        AutoreleasePool::instance().drain();
    }
}

TEST_F(RendererTest, RemovedTextureReloadsTheFileAndFreesItsGLTexture) {
    std::string file = dir_.file("swap.png");
    ASSERT_TRUE(writePng(file, 16, 16, solidImage(16, 16, kRed), false));
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    draw(scene);
    EXPECT_TRUE(near(pixel(100, 100), kRed, 0));
    GLuint oldName = sprite->getTexture()->getName();
    ASSERT_NE(oldName, 0u);
    EXPECT_TRUE(glIsTexture(oldName));

    // The same path now holds another picture, but the cache still has the red texture under this
    // key, so a new sprite would go on showing red until the key is removed.
    ASSERT_TRUE(writePng(file, 16, 16, solidImage(16, 16, kGreen), false));
    // Drops just the cache's reference. The sprite still uses the texture, so the GL texture lives
    // until the sprite goes too, which takes both its removal from the scene and the drain.
    TextureCache::instance().removeTextureForKey(file);
    sprite->removeFromParent();
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(glIsTexture(oldName)) << "the last reference took the GL texture along";

    // The drain released the first scene and sprite, so both pointers are given new objects before
    // they are used again.
    scene = Scene::create();
    sprite = Sprite::create(file);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    draw(scene);
    EXPECT_TRUE(near(pixel(100, 100), kGreen, 0));
}

TEST_F(RendererTest, DamagedImageDataIsLoggedOnceAndDrawsNothing) {
    std::vector<uint8_t> bytes =
        encodePng(32, 32, makeImage(32, 32, [](int x, int y) {
                      return Color4B{uint8_t(x * 7), uint8_t(y * 5), uint8_t(x ^ y), 255};
                  }));
    // A PNG's signature and IHDR chunk take 8 + 25 = 33 bytes, so the damage from byte 60 on
    // leaves the size readable and hits what follows. The encoded file must be at least 90 bytes
    // long, which the varied texels help to ensure.
    for (size_t i = 60; i < 90; ++i)
        bytes[i] ^= 0x5a;
    dir_.writeBytes("damaged.png", bytes);
    TraceRecorder logs;
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create(dir_.file("damaged.png"));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    // The size is known before the first draw, although the picture itself will turn out not to
    // decode.
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    // Two draws again, so that a picture tried anew in each frame would leave two log lines.
    draw(scene);
    draw(scene);
    EXPECT_TRUE(near(pixel(100, 100), kBlack, 0));
    EXPECT_TRUE(sprite->getTexture()->isRefused());
    EXPECT_EQ(logs.lines("texture").size(), 1u);
}

TEST_F(RendererTest, TexturesAndProgramsMoveOnToANewContext) {
    std::string red = png("red.png", 20, 20, solidImage(20, 20, kRed));
    RefPtr<Scene> scene(Scene::create());
    Sprite* sprite = Sprite::create(red);
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    draw(scene.get());
    EXPECT_TRUE(near(pixel(50, 50), kRed, 0));
    {
        auto second = HeadlessGLContext::create(100, 100);
        ASSERT_TRUE(second);
        EXPECT_EQ(GLContext::current(), second.get());
        EXPECT_EQ(sprite->getTexture()->getName(), 0u) << "the old name means nothing here";
        Renderer other(*second);
        other.drawFrame({scene.get(), Stage::instance().getDesignResolution()});
        ASSERT_TRUE(readFramebuffer(frame_));
        EXPECT_EQ(frame_.width, 100);
        // 50 of 768 points across 100 pixels.
        EXPECT_TRUE(near(pixel(6, 5), kRed, 0));
        EXPECT_EQ(other.lastFrameStats().drawCalls, 1);
    }
    // The first context outlived the second and still draws.
    draw(scene.get());
    EXPECT_TRUE(near(pixel(50, 50), kRed, 0));
}

TEST_F(RendererTest, FramebufferPngIsTheFrameTopRowFirst) {
    Scene* scene = Scene::create();
    // Red along the bottom of the window, as design space has it.
    scene->addChild(LayerColor::create(kRed, 768, 100));
    draw(scene);
    std::string file = dir_.file("shot.png");
    ASSERT_TRUE(writeFramebufferPng(file));
    Image shot;
    std::string reason;
    ASSERT_TRUE(decodePngFile(file, false, shot, reason)) << reason;
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    // Takes the row as stored, counted from the top, unlike pixel(), which counts from the bottom.
    // The window's lowest line is thus row kHeight - 1.
    auto at = [&](int x, int row) {
        const uint8_t* p = &shot.rgba[(size_t(row) * size_t(kWidth) + size_t(x)) * 4];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(at(5, kHeight - 1), kRed, 0)) << "last row is the bottom";
    EXPECT_TRUE(near(at(5, 0), kBlack, 0));
}

}  // namespace
}  // namespace lumi
