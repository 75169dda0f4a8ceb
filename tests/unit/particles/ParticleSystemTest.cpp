/*
 * Drives particle systems frame by frame through a test stage and compares particle counts,
 * positions and draw quads with values worked out by hand. A typical test writes a property list
 * into a temporary asset directory, creates a system from it, adds it to the running scene and
 * steps the stage. The result is read through the system's getters or by visiting the tree into a
 * render queue. A particle does not age in the frame that emits it, so the first one has aged 30
 * frames after 31 steps, and many expected numbers rest on this. The asset directory and the
 * texture cache are shared state, which the fixture sets up and restores around each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Random.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/RenderQueue.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/PropertyList.hpp"
#include "unit/core/StageFixture.hpp"

namespace lumi::test {
namespace {

// One particle per frame at 60 frames a second, each living exactly 60 frames, motionless,
// 10 points wide, an opaque orange.
ValueMap baseDefinition() {
    // Start and finish values are equal, so size and colour stay constant over a life unless a
    // test overrides them. The colours come out as the bytes 255, 128, 64 and 255.
    return {{"maxParticles", 60},
            {"duration", -1.0},
            {"emitterType", 0},
            {"angle", 90.0},
            {"speed", 0.0},
            {"particleLifespan", 1.0},
            {"startParticleSize", 10.0},
            {"finishParticleSize", 10.0},
            {"startColorRed", 1.0},
            {"startColorGreen", 0.5},
            {"startColorBlue", 0.25},
            {"startColorAlpha", 1.0},
            {"finishColorRed", 1.0},
            {"finishColorGreen", 0.5},
            {"finishColorBlue", 0.25},
            {"finishColorAlpha", 1.0},
            {"blendAdditive", 0},
            {"textureFileName", "dot.png"}};
}

std::vector<QuadCommand> quadsOf(Node* root) {
    RenderQueue queue;
    root->visit(queue, AffineTransform::identity());
    std::vector<QuadCommand> quads;
    for (const auto& command : queue.commands())
        if (command.isQuad) quads.push_back(command.quad);
    return quads;
}

class ParticleSystemTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumi-particles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        assets_ = pattern;
        std::vector<uint8_t> white(4 * 4 * 4, 255);
        writeFile("dot.png", lumi::encodePng(4, 4, white));
        previousAssets_ = FileUtils::instance().getAssetDirectory();
        FileUtils::instance().setAssetDirectory(assets_.string());
        // Textures are looked up by file name, so a dot.png cached from another directory could
        // otherwise be used instead of the file just written.
        TextureCache::instance().removeAllTextures();
        scene_ = runScene();
    }

    void TearDown() override {
        StageTest::TearDown();
        TextureCache::instance().removeAllTextures();
        // The old directory is put back before the temporary one is deleted, so FileUtils is not
        // left pointing at a path that is gone. The error code overload keeps a failed deletion
        // from throwing.
        FileUtils::instance().setAssetDirectory(previousAssets_);
        std::error_code ignored;
        std::filesystem::remove_all(assets_, ignored);
    }

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(assets_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void writeText(const std::string& name, const std::string& text) const {
        std::ofstream(assets_ / name, std::ios::binary) << text;
    }
    // The base definition with `changes` applied, written as "test.plist".
    void writeDefinition(const ValueMap& changes) const {
        ValueMap definition = baseDefinition();
        for (const auto& [key, value] : changes)
            definition[key] = value;
        writeText("test.plist", PropertyList::toXml(definition));
    }
    // A system from "test.plist" in the running scene.
    ParticleSystem* addSystem(const ValueMap& changes = {}) {
        writeDefinition(changes);
        ParticleSystem* system = ParticleSystem::create("test.plist");
        scene_->addChild(system);
        return system;
    }

    Scene* scene_ = nullptr;

  private:
    std::filesystem::path assets_;
    std::string previousAssets_;
};

TEST_F(ParticleSystemTest, EmissionCountFollowsTheRate) {
    struct Case {
        int maxParticles;
        double lifespan;
        double frameLength;
        int frames;
        size_t expected;
    };
    // Particles due are rate * frames * frame length, rounded down, and the live count stops at
    // maxParticles. At 100 over 2 s, 15 frames of 1/30 s give 50 * 0.5 = 25. At 30 over 0.5 s, 45
    // have been emitted after 45 frames, but the first 15 have reached their age of 30 frames and
    // died, which leaves 30.
    const Case cases[] = {
        {60, 1.0, kFrame, 30, 30},     // 60 per second
        {100, 2.0, kFrame, 7, 5},      // 50 per second: 5.83 due
        {10, 4.0, kFrame, 60, 2},      // 2.5 per second
        {100, 2.0, 1.0 / 30, 15, 25},  // longer frames, same total
        {30, 0.5, kFrame, 45, 30},     // full: the oldest die as new ones come
        {20, 0.25, kFrame, 1, 1},      // 80 per second: the first frame's 1.33
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxParticles << " over " << c.lifespan << " s, "
                                        << c.frames << " frames");
        ParticleSystem* system =
            addSystem({{"maxParticles", c.maxParticles}, {"particleLifespan", c.lifespan}});
        EXPECT_DOUBLE_EQ(system->getEmissionRate(), c.maxParticles / c.lifespan);
        for (int i = 0; i < c.frames; ++i)
            stage.frame(c.frameLength);
        EXPECT_EQ(system->getParticleCount(), c.expected);
        EXPECT_TRUE(system->isActive());
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, StoppedParticlesLiveOutTheirLifeToTheFrame) {
    ParticleSystem* system = addSystem();
    step(10);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    step(50);  // frame 60: the first particle has aged 59 frames
    EXPECT_EQ(system->getParticleCount(), 10u);
    // In frame 61 the first particle reaches 60 frames, its full second, and goes. The other nine
    // follow one per frame, the last in frame 70.
    step();
    EXPECT_EQ(system->getParticleCount(), 9u);
    step(9);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndResetStartsItAgain) {
    ParticleSystem* system = addSystem({{"duration", 0.5}});
    step(29);
    EXPECT_TRUE(system->isActive());
    // Frame 30 completes the half second. Its own particle is still emitted, which makes 30 and
    // not 29, and emission ends in the same frame.
    step();
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 30u);
    step(20);
    EXPECT_EQ(system->getParticleCount(), 30u);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    // Reset also starts the duration again: emission runs for another 30 frames and has ended by
    // frame 40, when no particle is old enough to die.
    step(40);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 30u);
}

TEST_F(ParticleSystemTest, StopHaltsEmissionAndResetClearsAndRestarts) {
    ParticleSystem* system = addSystem();
    step(20);
    system->stopSystem();
    step(5);
    EXPECT_EQ(system->getParticleCount(), 20u);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());

    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0u);
    step(10);
    EXPECT_EQ(system->getParticleCount(), 10u);
    // A second reset straight after the first adds nothing: the next frame still emits exactly one
    // particle.
    system->resetSystem();
    system->resetSystem();
    step();
    EXPECT_EQ(system->getParticleCount(), 1u);
}

TEST_F(ParticleSystemTest, FrozenWhileNotRunning) {
    writeDefinition({{"speed", 60.0}});
    // Held by a RefPtr because the system must survive each removal from the scene below.
    RefPtr<ParticleSystem> system(ParticleSystem::create("test.plist"));
    step(10);
    EXPECT_EQ(system->getParticleCount(), 0u);

    scene_->addChild(system.get());
    // Five frames give five particles, so the ten frames before the system joined the scene were
    // not saved up and made good later.
    step(5);
    ASSERT_EQ(system->getParticleCount(), 5u);
    std::vector<Vec2> before = system->getParticlePositions();

    // Off the tree, kept for later, both with and without cleanup.
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup ? "removed with cleanup" : "removed without cleanup");
        system->removeFromParentAndCleanup(cleanup);
        // At a speed of 60 each running frame moves a particle by one point, so equal positions
        // show that motion stopped as well as emission. The single frame after the return adds one
        // particle: 5 become 6, and 7 in the second round.
        step(30);
        EXPECT_EQ(system->getParticlePositions(), before);
        scene_->addChild(system.get());
        step();
        EXPECT_EQ(system->getParticleCount(), before.size() + 1);
        before = system->getParticlePositions();
    }
}

TEST_F(ParticleSystemTest, MotionFollowsAngleSpeedAndGravity) {
    struct Case {
        const char* name;
        ValueMap changes;
        Vec2 afterThirtyFrames;  // of the oldest particle
    };
    const Case cases[] = {
        {"upward", {{"angle", 90.0}, {"speed", 60.0}}, {0, 30}},
        {"leftward", {{"angle", 180.0}, {"speed", 120.0}}, {-60, 0}},
        // Velocity first, then position: after n steps y = g dt^2 n (n + 1) / 2.
        {"falling", {{"gravityy", -3600.0}}, {0, -465}},
        {"sideways push", {{"gravityx", 3600.0}}, {465, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = addSystem(c.changes);
        // After 31 steps the first particle has moved for 30 frames. Upward that is 60 / 60 * 30 =
        // 30 points. For gravity, 3600 / (60 * 60) adds 1 point per frame to the step of each
        // frame, so 30 * 31 / 2 = 465.
        step(31);
        std::vector<Vec2> positions = system->getParticlePositions();
        ASSERT_FALSE(positions.empty());
        EXPECT_NEAR(positions.front().x, c.afterThirtyFrames.x, 0.05);
        EXPECT_NEAR(positions.front().y, c.afterThirtyFrames.y, 0.05);
        EXPECT_EQ(positions.back(), (Vec2{0, 0}));  // emitted this frame, at the emitter
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, DrawsOneQuadPerLiveParticleInSceneSpace) {
    for (int additive : {0, 1}) {
        SCOPED_TRACE(additive ? "additive" : "premultiplied");
        ParticleSystem* system = addSystem({{"blendAdditive", additive}});
        system->setPosition(100, 200);
        system->setGlobalZOrder(7);
        step(12);

        std::vector<QuadCommand> quads = quadsOf(scene_);
        ASSERT_EQ(quads.size(), system->getParticleCount());
        ASSERT_EQ(quads.size(), 12u);
        for (const QuadCommand& q : quads) {
            EXPECT_EQ(q.texture, TextureCache::instance().getTextureForKey("dot.png"));
            EXPECT_EQ(q.blend, additive ? BlendMode::Additive : BlendMode::Premultiplied);
            EXPECT_EQ(q.globalZ, 7);
            EXPECT_EQ(q.color, (Color4B{255, 128, 64, 255}));
            // A 10 point square centred on the node at (100, 200) spans 95 to 105 and 195 to 205.
            // Vertex 0 is its bottom-left corner and vertex 3 its top-right.
            EXPECT_FLOAT_EQ(q.vertices[0].x, 95);
            EXPECT_FLOAT_EQ(q.vertices[0].y, 195);
            EXPECT_FLOAT_EQ(q.vertices[3].x, 105);
            EXPECT_FLOAT_EQ(q.vertices[3].y, 205);
            EXPECT_EQ(q.vertices[0].u, 0);  // v = 0 is the image's top row
            EXPECT_EQ(q.vertices[0].v, 1);
            EXPECT_EQ(q.vertices[3].u, 1);
            EXPECT_EQ(q.vertices[3].v, 0);
        }

        // Live particles move with the node, and scale with it.
        system->setPosition(300, 50);
        // No frame is stepped here, so the new transform has to reach existing particles at draw
        // time. Half the width is now 5 * 2 = 10, which puts the left edge at 300 - 10 and the top
        // at 50 + 10.
        system->setScale(2);
        for (const QuadCommand& q : quadsOf(scene_)) {
            EXPECT_FLOAT_EQ(q.vertices[0].x, 290);
            EXPECT_FLOAT_EQ(q.vertices[3].y, 60);
        }
        system->setVisible(false);
        EXPECT_TRUE(quadsOf(scene_).empty());
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, SizeColourAndRotationChangeOverTheLife) {
    ParticleSystem* system = addSystem({{"startParticleSize", 10.0},
                                        {"finishParticleSize", 30.0},
                                        {"finishColorRed", 0.0},
                                        {"finishColorAlpha", 0.0},
                                        {"rotationStart", 0.0},
                                        {"rotationEnd", 180.0}});
    step(31);  // the oldest is half-way through its life
    std::vector<QuadCommand> quads = quadsOf(scene_);
    ASSERT_FALSE(quads.empty());
    const QuadCommand& oldest = quads.front();
    // Half-way from 1 to 0 is 0.5, or 127.5 as a byte, hence the tolerance of 1. Green stays at
    // 128 while alpha halves, so the quad carries colour that has not been multiplied by alpha.
    EXPECT_NEAR(oldest.color.r, 128, 1);
    EXPECT_NEAR(oldest.color.a, 128, 1);
    EXPECT_EQ(oldest.color.g, 128);
    // Turned 90 degrees clockwise: the bottom-left corner is now top-left of the square, and
    // the square is 20 wide.
    EXPECT_NEAR(oldest.vertices[0].x, -10, 0.05);
    // A clockwise quarter turn takes (x, y) to (y, -x): with half the width at 10, (-10, -10)
    // becomes (-10, 10) and (10, 10) becomes (10, -10).
    EXPECT_NEAR(oldest.vertices[0].y, 10, 0.05);
    EXPECT_NEAR(oldest.vertices[3].x, 10, 0.05);
    EXPECT_NEAR(oldest.vertices[3].y, -10, 0.05);
    system->removeFromParent();

    // -1: each particle keeps the size it started with.
    system = addSystem({{"finishParticleSize", -1.0}, {"startParticleSize", 12.0}});
    step(31);
    quads = quadsOf(scene_);
    ASSERT_FALSE(quads.empty());
    EXPECT_NEAR(quads.front().vertices[3].x - quads.front().vertices[0].x, 12, 1e-4);
}

TEST_F(ParticleSystemTest, VarianceDrawsFromItsOwnEngineNotTheGames) {
    Random::instance().seed(42);
    uint32_t expected = Random::instance().next32();
    // Seeding again rewinds the shared engine, so expected is still its next value unless the
    // particles below draw from it.
    Random::instance().seed(42);

    ParticleSystem* system = addSystem({{"sourcePositionVariancex", 50.0},
                                        {"angleVariance", 180.0},
                                        {"speed", 30.0},
                                        {"speedVariance", 20.0},
                                        {"particleLifespanVariance", 0.2}});
    step(30);
    std::vector<Vec2> positions = system->getParticlePositions();
    ASSERT_GE(positions.size(), 2u);
    EXPECT_NE(positions[0], positions[1]);
    for (const Vec2& p : positions) {
        // Limits for a whole life: a start up to 50 off centre in x only, plus at most 30 + 20 =
        // 50 points a second for at most 1.2 s, so 110 in x and 60 in y.
        EXPECT_LE(std::abs(p.x), 50 + 50 * 1.2f);
        EXPECT_LE(std::abs(p.y), 50 * 1.2f);
    }
    EXPECT_EQ(Random::instance().next32(), expected);
}

TEST_F(ParticleSystemTest, MissingTextureSimulatesButDrawsNothing) {
    // Opened before the system is created, so that a line logged while loading is caught. One line
    // after five frames shows that the message is not repeated per frame.
    TraceFile trace;
    ParticleSystem* system = addSystem({{"textureFileName", "nowhere.png"}});
    step(5);
    EXPECT_EQ(system->getParticleCount(), 5u);
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_TRUE(quadsOf(scene_).empty());
    std::vector<nlohmann::json> lines = trace.events("log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["tag"], "particles");
    EXPECT_NE(lines[0]["text"].get<std::string>().find("nowhere.png"), std::string::npos);
}

TEST_F(ParticleSystemTest, UnusableDefinitionsGiveAnEmptyStoppedSystem) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"not xml", "\x89PNG garbage <<<"},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxPar"},
        {"array root", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"empty dictionary", "<plist version=\"1.0\"><dict/></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case gives each one its own file name, so no file written for another
        // case can stand in for the missing one.
        std::string name = std::string("bad-") + std::to_string(&c - cases) + ".plist";
        if (c.text) writeText(name, c.text);
        TraceFile trace;
        ParticleSystem* system = ParticleSystem::create(name);
        ASSERT_NE(system, nullptr);
        scene_->addChild(system);
        EXPECT_FALSE(system->isLoaded());
        EXPECT_FALSE(system->isActive());
        // Reset restarts a loaded system, but must not revive one whose definition failed to load.
        system->resetSystem();
        EXPECT_FALSE(system->isActive());
        step(10);
        EXPECT_EQ(system->getParticleCount(), 0u);
        EXPECT_TRUE(quadsOf(system).empty());
        int particleLines = 0;
        for (const auto& line : trace.events("log"))
            particleLines += line["tag"] == "particles";
        EXPECT_EQ(particleLines, 1);
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, HostileValuesAreMadeSafe) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        ValueMap changes;
        const char* loggedKey;
        // Compared for equality after the first step, so it is the exact count expected.
        size_t maxAfterOneFrame;
        bool active;
    };
    // The huge count fills the cap in one frame: a life of 0.001 s makes far more particles due
    // than fit, and they do not age in the frame that emits them. Rows expecting 1 show that the
    // bad value leaves the base rate of 60 a second untouched.
    const Case cases[] = {
        {"negative count", {{"maxParticles", -5}}, "maxParticles", 0, false},
        {"huge count",
         {{"maxParticles", 1000000000}, {"particleLifespan", 0.001}},
         "maxParticles",
         ParticleDefinition::kMaxParticlesCap,
         true},
        {"zero life", {{"particleLifespan", 0.0}}, "emits nothing", 0, false},
        {"negative life", {{"particleLifespan", -3.0}}, "particleLifespan", 0, false},
        {"nan speed", {{"speed", nan}}, "speed", 1, true},
        {"infinite gravity", {{"gravityy", -HUGE_VAL}}, "gravityy", 1, true},
        {"text for a number", {{"angle", "north"}}, "angle", 1, true},
        {"huge gravity", {{"gravityy", -1e30}}, "gravityy", 1, true},
        {"other emitter type", {{"emitterType", 1}}, "emitterType", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceFile trace;
        ParticleSystem* system = addSystem(c.changes);
        EXPECT_EQ(system->isActive(), c.active);
        EXPECT_LE(system->getTotalParticles(), ParticleDefinition::kMaxParticlesCap);
        step();
        EXPECT_EQ(system->getParticleCount(), c.maxAfterOneFrame);
        // Two seconds is twice the base life, so where particles are emitted, some have run
        // through a whole life under the bad value before the vertices are checked.
        step(120);
        EXPECT_LE(system->getParticleCount(), size_t(ParticleDefinition::kMaxParticlesCap));
        for (const QuadCommand& q : quadsOf(system))
            for (const QuadVertex& v : q.vertices)
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        bool logged = false;
        for (const auto& line : trace.events("log"))
            logged |= line["tag"] == "particles" &&
                      line["text"].get<std::string>().find(c.loggedKey) != std::string::npos;
        EXPECT_TRUE(logged);
        system->removeFromParent();
    }
}

}  // namespace
}  // namespace lumi::test
