/*
 * Tests the shared pieces activities are made of: the scrolling item list, the sound cool-downs
 * and placement by design ratios. Time passes only through step, at 60 frames a second, so every
 * duration is checked as a frame count. Sounds go to a silent backend and are read back from the
 * trace, which a test therefore opens before it plays anything. The screen size and the audio
 * engine are global, and the fixture resets them around each test.
 */
#include <memory>

#include "app/Globals.hpp"
#include "app/ItemList.hpp"
#include "app/Layout.hpp"
#include "app/SoundCoolDown.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/ui/ScrollView.hpp"
#include "unit/ui/UiTestSupport.hpp"

namespace lumi {
namespace {

using nlohmann::json;

// The pieces every activity builds on, on a stage whose assets are three list entries of
// 120 x 100, a panel picture and two sounds, with the design ratios at 2 across and 0.5 up.
class KitTest : public test::UiTest {
  protected:
    KitTest()
        : UiTest({{"entry_4_1.png", 120, 100},
                  {"entry_4_2.png", 120, 100},
                  {"entry_4_3.png", 120, 100},
                  {"panel.png", 40, 20}}) {}

    void SetUp() override {
        UiTest::SetUp();
        // Tests may change screenSize freely, since TearDown writes this copy back.
        saved_ = screenSize;
        screenSize = {768, 1024};
        AudioEngine::instance().reset();
        AudioEngine::instance().setBackend(std::make_unique<SilentAudioBackend>());
    }
    void TearDown() override {
        AudioEngine::instance().reset();
        screenSize = saved_;
        UiTest::TearDown();
    }

    // The files of the effects played so far, in order.
    std::vector<std::string> effects(const test::TraceFile& trace) const {
        std::vector<std::string> out;
        for (const json& e : trace.events("effect"))
            out.push_back(e.at("file"));
        return out;
    }

    Size saved_;
};

TEST_F(KitTest, AnItemListStacksItsItemsGlidesIntoViewAndTellsTapsFromDrags) {
    Node* panel = Node::create();
    panel->setPosition(100, 50);
    scene_->addChild(panel);
    ItemList list;
    // Entries are named entry_4_1 to entry_4_3 and centred at x = 70. Each takes its own height of
    // 100 plus a gap of 300, so centres lie 400 apart and the content is 3 x 400 = 1200 high.
    list.build(panel, "entry_%d_%d.png", 4, 3, 70, 300);

    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.view->getPosition(), ItemList::kWaiting);
    // Stacked upwards from the bottom: centres at 50, 450, 850; the top end (1200 high) in view.
    EXPECT_EQ(list.items[0]->getPosition(), (Vec2{70, 50}));
    EXPECT_EQ(list.items[2]->getPosition(), (Vec2{70, 850}));
    EXPECT_EQ(list.view->getContainer()->getContentSize(), (Size{120, 1200}));
    // With the top end in view the offset is the view's height less the content's: 620 - 1200 =
    // -580.
    EXPECT_EQ(list.view->getContentOffset(), (Vec2{0, -580}));

    list.show();
    EXPECT_EQ(list.view->getPosition(), ItemList::kShown);
    step(60);
    const float halfway = list.view->getContentOffset().y;
    EXPECT_LT(halfway, 0);
    EXPECT_GT(halfway, -580);
    // 60 + 61 frames is one more than the 120 of a 2 s glide, which leaves room for rounding in
    // the summed frame times.
    step(61);
    EXPECT_EQ(list.view->getContentOffset(), (Vec2{0, 0})) << "the glide lasts 2 s";

    // Takes the 1-based number that tapped returns, while items is indexed from 0.
    auto world = [&](int i) {
        Sprite* item = list.items[i - 1];
        return item->getParent()->convertToWorldSpace(item->getPosition());
    };
    // Taken after the glide has ended, because an item's world position moves with the content
    // offset.
    const Vec2 second = world(2);
    EXPECT_EQ(list.tapped({5, 5}, {5, 5}, second), 2);
    EXPECT_EQ(list.tapped({5, 5}, {14, 5}, second), 2) << "under 10 points is a tap";
    EXPECT_EQ(list.tapped({5, 5}, {15, 5}, second), 0) << "10 points is a drag";
    EXPECT_EQ(list.tapped({5, 5}, {5, 5}, second, 2), 0) << "the chosen item is skipped";
    // At the bottom end entry 3 lies above the view's top edge, so it takes no tap.
    EXPECT_FALSE(list.contains(world(3)));
    EXPECT_EQ(list.tapped({5, 5}, {5, 5}, world(3)), 0);

    list.sendAway();
    EXPECT_EQ(list.view->getPosition(), ItemList::kAway);
    EXPECT_EQ(list.tapped({5, 5}, {5, 5}, second), 0)
        << "sent away, the list is not under the finger";
}

TEST_F(KitTest, PraiseSpeaksOneDrawnLineAtMostEveryFiveSecondsAndNullIsSilence) {
    test::TraceFile trace;
    Node* owner = Node::create();
    scene_->addChild(owner);
    constexpr const char* kLines[] = {"a.mp3", "b.mp3", nullptr};
    // Works out the expected lines by making the same draws praise will make, one per spoken
    // round. Seeding again below rewinds the generator, so both runs see the same sequence.
    Random::instance().seed(7);
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) {
        const char* line = kLines[Random::instance().next32() % 3];
        if (line) expected.push_back(line);
    }
    Random::instance().seed(7);

    PraiseVoice praise;
    for (int round = 0; round < 6; ++round) {
        praise.praise(owner, kLines);
        // Holds for a null line too: a silent draw starts the same cool-down as a spoken one.
        EXPECT_TRUE(praise.busy());
        step(299);
        // If this refused call drew a number, every later round would shift and the effects would
        // no longer match the expected list.
        praise.praise(owner, kLines);  // still cooling down: no line, no draw
        EXPECT_TRUE(praise.busy());
        step();
        EXPECT_FALSE(praise.busy()) << "free after 5 s (300 frames)";
    }
    EXPECT_EQ(effects(trace), expected);
    // Guards the comparison above, which would prove nothing if the seed drew only null lines.
    EXPECT_FALSE(expected.empty());
}

TEST_F(KitTest, ARubSoundIsHeldHalfASecondAndAClearedFlagKeepsItsPendingRelease) {
    test::TraceFile trace;
    Node* owner = Node::create();
    scene_->addChild(owner);
    RubSound rub;
    // The sound plays on frames 0 and 30; calls in between fall within the half second and are
    // ignored.
    for (int frame = 0; frame < 60; ++frame) {
        rub.play(owner, "soap rub.mp3");
        step();
    }
    EXPECT_EQ(effects(trace).size(), 2u) << "one every 30 frames over a second of rubbing";

    // A line held longer, freed early by hand: the release still pending is not armed twice.
    SoundCoolDown voice("sound_true", 5.0f);
    // The 2 s given here replaces the 5 s the cool-down was constructed with, for this call only.
    EXPECT_TRUE(voice.play(owner, "wow.mp3", 2.0f));
    EXPECT_FALSE(voice.play(owner, "wow.mp3"));
    // Frees the flag at once but leaves the release scheduled by the first call running.
    voice.clear();
    EXPECT_TRUE(voice.play(owner, "wow.mp3"));
    // 120 frames are 2 s, counted from the first play since no frame has passed in between. The
    // second play's own 5 s would end far later.
    step(120);
    EXPECT_FALSE(voice.busy()) << "the first release, at 2 s, frees the second line too";
}

TEST_F(KitTest, APictureIsPlacedByTheDesignRatios) {
    screenSize = {1536, 512};  // landscape: rx = 1536 / 1024, ry = 512 / 768
    Sprite* picture = layout::addPicture(scene_, "panel.png", {100, 300}, 7);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), scene_);
    EXPECT_EQ(picture->getLocalZOrder(), 7);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(picture->getScaleY(), 512.0f / 768);
    // Each axis uses its own ratio: 100 x 1.5 = 150 across and 300 x 2/3 = 200 up.
    EXPECT_FLOAT_EQ(picture->getPosition().x, 150);
    EXPECT_FLOAT_EQ(picture->getPosition().y, 200);
}

}  // namespace
}  // namespace lumi
