/*
 * Tests drawing nodes into an offscreen texture, reading the result back and saving it as a PNG,
 * with real GL output compared pixel by pixel. The fixture lends its renderer to the shared stage
 * and points the writable path at a scratch directory, and teardown undoes both. Saves are asked
 * for inside a stage frame and finish over later frames, so the tests run two further frames
 * before they look at callbacks, files and trace events. Texture pixels are addressed with y
 * counted from the bottom, as node positions are.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Layer.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/ClippingNode.hpp"
#include "platform/render/RenderTexture.hpp"
#include "platform/storage/FileUtils.hpp"
#include "unit/render/RenderTestSupport.hpp"

namespace lumi {
namespace {

using rendertest::near;
using rendertest::solidImage;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kClear{0, 0, 0, 0};

// Frames run through the stage with this renderer, and saves land in a scratch writable
// directory.
class RenderTextureTest : public rendertest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked for here. Returning early leaves previousWritable_ empty, which TearDown reads as
        // "nothing was installed".
        if (HasFatalFailure()) return;
        previousWritable_ = FileUtils::instance().getWritablePath();
        FileUtils::instance().setWritablePath(writable_.file(""));
        FileUtils::instance().clearWriteFaults();
        Stage::instance().reset();
        // The stage gets a plain pointer to a renderer the fixture owns, so TearDown has to take
        // it back before the base class is torn down.
        Stage::instance().setFrameRenderer(renderer_.get());
    }
    void TearDown() override {
        scene_ = {};
        if (!previousWritable_.empty()) {
            // Comes first, while the scratch directory is still the writable path and the
            // callbacks' stage has not been reset.
            RenderTexture::finishPendingSaves();
            Stage::instance().reset();
            Stage::instance().setFrameRenderer(nullptr);
            FileUtils::instance().clearWriteFaults();
            FileUtils::instance().setWritablePath(previousWritable_);
        }
        GLTest::TearDown();
    }

    void frame() { Stage::instance().frame(1.0 / 60); }
    // Runs `work` inside the next frame, before its game update.
    void inNextFrame(std::function<void()> work) {
        // The work runs before frame() returns, so lambdas passed in may capture the caller's
        // locals by reference.
        Stage::instance().runOnLoop(std::move(work));
        frame();
    }

    // Rows are stored top first, four bytes a pixel, so y is turned round: in a 64 x 32 image (5,
    // 5) is row 26, byte (26 * 64 + 5) * 4 = 6676. Both coordinates must lie inside the image.
    static Color4B at(const Image& image, int x, int yFromBottom) {
        int row = image.height - 1 - yFromBottom;
        const uint8_t* p = &image.rgba[(size_t(row) * size_t(image.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // A scene (squeezed, to show that its transform does not reach the texture) with an opaque
    // red square at texture pixels 0..15 and a half transparent blue one at 32..47 x 16..31.
    Scene* sceneWithSquares() {
        Scene* scene = Scene::create();
        scene->setScale(0.5f, 0.8f);
        red_ = Sprite::create(png("red.png", 16, 16, solidImage(16, 16, kRed)));
        red_->setPosition(8, 8);
        scene->addChild(red_);
        Layer* layer = Layer::create();
        blue_ = Sprite::create(png("blue.png", 16, 16, solidImage(16, 16, {0, 0, 255, 128})));
        // Positions are sprite centres: 40 - 8 = 32 and 24 - 8 = 16 give the lower left corner.
        blue_->setPosition(40, 24);
        layer->addChild(blue_);
        scene->addChild(layer);
        scene_ = RefPtr<Scene>(scene);
        return scene;
    }

    rendertest::ScratchDir writable_;
    std::string previousWritable_;
    RefPtr<Scene> scene_;  // outlives the frames' autorelease pool
    // Plain pointers into the tree that scene_ keeps alive: null until sceneWithSquares() has run,
    // and not to be used once scene_ is dropped.
    Sprite* red_ = nullptr;
    Sprite* blue_ = nullptr;
};

TEST_F(RenderTextureTest, SavedFileReproducesTheDrawnPixelsAndAppearsCompleteAtAFixedFrame) {
    sceneWithSquares();
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 32));
    ASSERT_TRUE(rt);
    EXPECT_TRUE(near(at(rt->newImage(), 5, 5), kClear, 0)) << "starts transparent";

    rendertest::TraceRecorder trace;
    const std::string path = FileUtils::instance().writablePathFor("capture.png");
    bool completed = false;
    std::thread::id completionThread;
    inNextFrame([&] {  // frame f
        rt->begin();
        rt->visitNode(red_);
        rt->visitNode(blue_);
        rt->end();
        // Captures locals by reference although it runs in a later frame; that holds because the
        // test body runs those frames itself.
        rt->saveToFile("capture.png", [&](bool ok, const std::string& p) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(p, path);
            completed = true;
            completionThread = std::this_thread::get_id();
        });
    });
    EXPECT_FALSE(std::filesystem::exists(path)) << "not before the end of frame f + 1";
    // Under its final name only the complete file ever shows up, so no reader sees half a PNG;
    // the worker may be writing its temporary beside it meanwhile.
    auto onlyFinalNames = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(writable_.file(""))) {
            // Temporary names are matched by prefix and an empty directory passes too, so the
            // check does not depend on how far the worker has got.
            std::string name = entry.path().filename().string();
            if (name != "capture.png" && !name.starts_with("capture.png.tmp")) return false;
        }
        return true;
    };
    EXPECT_TRUE(onlyFinalNames());
    // The completion may not come as early as the start of frame f + 1, yet must have come by the
    // start of f + 2; the two lambdas pin it between those points.
    inNextFrame([&] { EXPECT_FALSE(completed); });  // frame f + 1
    inNextFrame([&] {                               // frame f + 2, before its update
        EXPECT_TRUE(completed);
        EXPECT_TRUE(std::filesystem::exists(path));
    });
    EXPECT_TRUE(onlyFinalNames());
    // Callbacks arrive on the thread that runs the frames, which is why they can touch the test's
    // locals without a lock.
    EXPECT_EQ(completionThread, std::this_thread::get_id());
    ASSERT_EQ(trace.events("file").size(), 1u);
    EXPECT_EQ(trace.events("file")[0].value("name", ""), "capture.png");

    Image saved;
    std::string reason;
    ASSERT_TRUE(decodePngFile(path, false, saved, reason)) << reason;
    ASSERT_EQ(saved.width, 64);
    ASSERT_EQ(saved.height, 32);
    // Straight alpha again after the premultiplied round trip: +-2 for the half transparent
    // blue (alpha 128 divides the rounding of one 8-bit step back up).
    struct Probe {
        int x, y;
        Color4B expected;
        int tolerance;
    };
    // Pairs of the squares' outermost pixels and their neighbours just outside: x = 15 is still
    // red and 16 is clear, 47 is still blue and 48 is clear. Blue lies in the upper half and red
    // in the lower, so a picture saved upside down would fail.
    const Probe probes[] = {{0, 0, kRed, 0},
                            {15, 15, kRed, 0},
                            {16, 8, kClear, 0},
                            {8, 16, kClear, 0},
                            {32, 16, {0, 0, 255, 128}, 2},
                            {47, 31, {0, 0, 255, 128}, 2},
                            {48, 24, kClear, 0},
                            {63, 31, kClear, 0}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(at(saved, p.x, p.y), p.expected, p.tolerance)) << p.x << "," << p.y;
        EXPECT_TRUE(near(at(rt->newImage(), p.x, p.y), p.expected, p.tolerance))
            << "newImage " << p.x << "," << p.y;
    }
}

TEST_F(RenderTextureTest, ShowsAsANodeTheRightWayUpAndClearFills) {
    sceneWithSquares();
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 32));
    rt->clear(1, 1, 1, 1);
    // begin() keeps what the texture holds: the white from clear() must still show wherever the
    // red square does not cover it.
    rt->begin();
    rt->visitNode(red_);
    rt->end();

    Scene* shown = Scene::create();
    shown->addChild(LayerColor::create(kBlue));
    rt->setPosition(384, 512);  // covers 352..415 x 496..527
    shown->addChild(rt.get());
    draw(shown);
    // Window (354, 498) is texture pixel (2, 2), inside the red square; y = 525 is texture row 29,
    // above it, and would be red if the texture were shown upside down. x = 350 is two pixels left
    // of the texture, where the blue layer shows.
    EXPECT_TRUE(near(pixel(354, 498), kRed, 0)) << "the red square stays at the bottom left";
    EXPECT_TRUE(near(pixel(354, 525), kWhite, 0));
    EXPECT_TRUE(near(pixel(413, 525), kWhite, 0));
    EXPECT_TRUE(near(pixel(350, 498), kBlue, 0));
}

TEST_F(RenderTextureTest, SavesFinishInRequestOrderAndAFaultReportsFailure) {
    sceneWithSquares();
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 32));
    rt->begin();
    rt->visitNode(red_);
    rt->end();
    FileUtils::instance().addWriteFault("broken*.png");

    rendertest::TraceRecorder trace;
    std::vector<std::string> finished;
    auto note = [&](const std::string& name) {
        // The name is copied because note's argument is gone by the time the callback runs, while
        // `finished` outlives the frames and can be held by reference.
        return [&finished, name](bool ok, const std::string& path) {
            finished.push_back(name + (ok ? " ok" : " failed"));
            // Checked inside the callback, so a successful save must already have its file under
            // the final name when it reports.
            EXPECT_EQ(std::filesystem::exists(path), ok) << path;
        };
    };
    inNextFrame([&] {
        // Names are out of alphabetical order on purpose, so that request order cannot be mistaken
        // for sorting, and the failing save sits between two good ones to show that it keeps its
        // place.
        rt->saveToFile("c.png", note("c"));
        rt->saveToFile("broken_1.png", note("broken_1"));
        rt->saveToFile("a.png", note("a"));
    });
    // One frame later, between the two groups: the first group finishes first.
    inNextFrame([&] { rt->saveToFile("b.png", note("b")); });
    inNextFrame([] {});
    inNextFrame([] {});
    EXPECT_EQ(finished, (std::vector<std::string>{"c ok", "broken_1 failed", "a ok", "b ok"}));

    std::vector<std::string> written;
    for (const auto& event : trace.events("file"))
        written.push_back(event.value("name", ""));
    // A refused write leaves no "file" event, only a log line, so three names remain of four
    // requests.
    EXPECT_EQ(written, (std::vector<std::string>{"c.png", "a.png", "b.png"}));
    EXPECT_FALSE(trace.lines("file").empty()) << "the refused write is logged";
}

// Files of a save unit replace what they overwrite together or not at all; a data file is
// written in request order among the pictures, its bytes made off the loop thread.
TEST_F(RenderTextureTest, ASaveUnitIsWrittenWholeOrNotAtAll) {
    sceneWithSquares();
    RefPtr<RenderTexture> rt(RenderTexture::create(16, 16));
    rt->begin();
    rt->visitNode(red_);
    rt->end();
    const std::string dir = FileUtils::instance().getWritablePath();
    // Each stream is a temporary, closed at the end of its statement, so the old contents are on
    // disk before any save starts.
    std::ofstream(dir + "slot.plist") << "old slot";
    std::ofstream(dir + "pic.png") << "old picture";

    rendertest::TraceRecorder trace;
    std::vector<std::string> finished;
    auto note = [&](const std::string& name) {
        // Unlike in the test above, the file's existence says nothing here, since the old file
        // stays when a save fails; the contents are compared instead.
        return [&finished, name](bool ok, const std::string&) {
            finished.push_back(name + (ok ? " ok" : " failed"));
        };
    };
    const std::thread::id loop = std::this_thread::get_id();
    auto bytes = [loop](std::string text) {
        // Runs on another thread after the frame's lambda has returned, so it holds copies of the
        // text and the thread id. An empty text yields an empty vector.
        return [loop, text] {
            EXPECT_NE(std::this_thread::get_id(), loop);
            return std::vector<uint8_t>(text.begin(), text.end());
        };
    };
    auto save = [&](const std::string& slotText) {
        inNextFrame([&] {
            // Never used by name: the saves made while it is alive form one unit, so it must be
            // declared before them and stay in scope until the last.
            RenderTexture::SaveUnit unit;
            rt->saveToFile("pic.png", note("pic"));
            RenderTexture::saveDataToFile("slot.plist", bytes(slotText), note("slot"));
        });
        inNextFrame([] {});
        inNextFrame([] {});
    };
    auto content = [&](const std::string& name) {
        std::ifstream in(dir + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // The fault hits only the second file, yet the picture requested before it must fail as well.
    FileUtils::instance().addWriteFault("slot.plist");
    save("new slot");
    EXPECT_EQ(finished, (std::vector<std::string>{"pic failed", "slot failed"}));
    EXPECT_EQ(content("pic.png"), "old picture") << "a picture of a failed unit was written";
    EXPECT_EQ(content("slot.plist"), "old slot");
    EXPECT_TRUE(trace.events("file").empty());

    FileUtils::instance().clearWriteFaults();
    finished.clear();
    // No write fault is set now; a data file without bytes is enough to fail the whole unit.
    save("");
    EXPECT_EQ(finished, (std::vector<std::string>{"pic failed", "slot failed"})) << "no bytes";
    EXPECT_EQ(content("pic.png"), "old picture");

    finished.clear();
    save("new slot");
    EXPECT_EQ(finished, (std::vector<std::string>{"pic ok", "slot ok"}));
    EXPECT_EQ(content("slot.plist"), "new slot");
    std::vector<std::string> written;
    // The recorder has been running since before the first round, so exactly two names also show
    // that the failed rounds left no events.
    for (const auto& event : trace.events("file"))
        written.push_back(event.value("name", ""));
    EXPECT_EQ(written, (std::vector<std::string>{"pic.png", "slot.plist"}));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
}

// A caller that goes on with the saved picture gets exactly what a decoding of its file gives,
// at the same place among the saves; a failed save hands over no pixels.
TEST_F(RenderTextureTest, ASaveKeepingPixelsHandsOverWhatTheFileHolds) {
    sceneWithSquares();
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 32));
    rt->begin();
    rt->visitNode(red_);
    rt->visitNode(blue_);
    rt->end();
    FileUtils::instance().addWriteFault("broken*.png");

    std::vector<std::string> finished;
    Image kept;
    // Starts with a pixel in it, so that finding it empty later proves the callback handed over an
    // empty image rather than never having run.
    Image refused{1, 1, {1, 2, 3, 4}};
    inNextFrame([&] {
        rt->saveToFile("first.png", [&](bool, const std::string&) { finished.push_back("first"); });
        rt->saveToFileKeepingPixels("kept.png", [&](bool ok, const std::string& path, Image p) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(std::filesystem::exists(path));
            finished.push_back("kept");
            kept = std::move(p);
        });
        // Matches the fault pattern "broken*.png" with the star standing for no characters.
        rt->saveToFileKeepingPixels("broken.png", [&](bool ok, const std::string&, Image p) {
            EXPECT_FALSE(ok);
            finished.push_back("broken");
            refused = std::move(p);
        });
        rt->saveToFile("last.png", [&](bool, const std::string&) { finished.push_back("last"); });
    });
    inNextFrame([] {});
    inNextFrame([] {});
    EXPECT_EQ(finished, (std::vector<std::string>{"first", "kept", "broken", "last"}));

    Image saved;
    std::string reason;
    ASSERT_TRUE(decodePngFile(writable_.file("kept.png"), false, saved, reason)) << reason;
    EXPECT_EQ(kept.width, 64);
    EXPECT_EQ(kept.height, 32);
    // Compared byte for byte without a tolerance: the kept pixels must carry the same rounding
    // from premultiplied to straight alpha as the file's.
    EXPECT_EQ(kept.rgba, saved.rgba);
    EXPECT_TRUE(near(at(kept, 32, 16), {0, 0, 255, 128}, 2)) << "straight alpha";
    EXPECT_TRUE(refused.rgba.empty());
    EXPECT_EQ(refused.width, 0);
}

// A target gets its stencil only when something clips into it: one that has drawn plainly, been
// saved and cleared, then clips, clips exactly, and the plain drawing before was unaffected.
TEST_F(RenderTextureTest, ATargetThatStartsToClipLaterClipsExactly) {
    sceneWithSquares();
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 32));
    rt->begin();
    rt->visitNode(red_);
    rt->end();
    Image plain = rt->newImage();
    EXPECT_TRUE(near(at(plain, 8, 8), kRed, 0));
    EXPECT_TRUE(near(at(plain, 40, 24), kClear, 0));

    // A 16 x 16 square stencil at 24..39 x 8..23 over a white content filling the target.
    Sprite* stencil = Sprite::create(png("stencil.png", 16, 16, solidImage(16, 16, kWhite)));
    stencil->setPosition(32, 16);
    ClippingNode* clip = ClippingNode::create(stencil);
    Sprite* content = Sprite::create(png("content.png", 64, 32, solidImage(64, 32, kWhite)));
    content->setPosition(32, 16);
    clip->addChild(content);
    Layer* holder = Layer::create();
    holder->addChild(clip);
    // Puts the clipping node under the squeezed scene, whose scale must not move the clipped area
    // in the texture.
    scene_->addChild(holder);

    // Needed because begin() does not clear: the red square drawn earlier would otherwise remain
    // at (2, 2), which is probed below as clear.
    rt->clear(0, 0, 0, 0);
    rt->begin();
    rt->visitNode(clip);
    rt->end();
    Image clipped = rt->newImage();
    struct Probe {
        int x, y;
        Color4B expected;
    };
    // The stencil's corner pixels (24, 8) and (39, 23) are in, and one step beyond its sides (x =
    // 23 and 40, y = 7 and 24) is out. Unclipped, the 64 x 32 content would turn all of these
    // white.
    for (Probe p :
         {Probe{24, 8, kWhite}, Probe{39, 23, kWhite}, Probe{32, 16, kWhite}, Probe{23, 16, kClear},
          Probe{40, 16, kClear}, Probe{32, 7, kClear}, Probe{32, 24, kClear}, Probe{2, 2, kClear}})
        EXPECT_TRUE(near(at(clipped, p.x, p.y), p.expected, 0)) << p.x << "," << p.y;
}

}  // namespace
}  // namespace lumi
