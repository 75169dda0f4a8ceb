/*
 * Checks frame animations by the image name a sprite reports after a given number of stage frames.
 * Animations are described by a list of names, a delay and a loop count, then run through Animate
 * on a sprite that starts with a different image. This makes it visible whether a frame was shown,
 * kept at the end or replaced by the original.
 */
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Sprite.hpp"
#include "unit/actions/ActionFixture.hpp"

namespace lumi::testing {
namespace {

// The image files need not exist: a sprite keeps the name it was given either way.
class FrameAnimation : public ActionTest {
  protected:
    Sprite* addSprite() {
        Sprite* sprite = Sprite::create("anim_base.png");
        scene_->addChild(sprite);
        return sprite;
    }

    static Animation* abc(uint32_t loops) {
        // Each image lasts 0.1 s or 6 stage frames, so one loop takes 18.
        return Animation::createWithFileNames({"anim_a.png", "anim_b.png", "anim_c.png"}, 0.1f,
                                              loops);
    }
};

TEST_F(FrameAnimation, ShowsEachFrameForItsDelayThroughEveryLoop) {
    Sprite* sprite = addSprite();
    Animate* animate = Animate::create(abc(2));
    EXPECT_NEAR(animate->getDuration(), 0.6, 1e-6);
    sprite->runAction(animate);
    // Frame k of the animation shows from k * 0.1 s, i.e. from stage frame 6k.
    const std::vector<std::pair<int, std::string>> checkpoints = {
        {1, "anim_a.png"},  {5, "anim_a.png"},  {6, "anim_b.png"},  {11, "anim_b.png"},
        {12, "anim_c.png"}, {17, "anim_c.png"}, {18, "anim_a.png"}, {24, "anim_b.png"},
        {30, "anim_c.png"}, {35, "anim_c.png"},
    };
    int done = 0;
    for (const auto& [frame, name] : checkpoints) {
        // The checkpoints count from the start, so only the difference is stepped. Frames 17 and
        // 18 lie on either side of the loop change: c, then a again.
        step(frame - done);
        done = frame;
        EXPECT_EQ(sprite->getFileName(), name) << "frame " << frame;
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    // Frame 36 ends the second loop. The last image stays, as no restoring was asked for.
    step();
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getFileName(), "anim_c.png");
}

TEST_F(FrameAnimation, RestoresTheOriginalImageOnlyWhenAsked) {
    struct Case {
        bool restore;
        bool stopEarly;
        const char* expected;
    };
    for (const Case& c : {Case{false, false, "anim_c.png"}, Case{true, false, "anim_base.png"},
                          Case{false, true, "anim_b.png"}, Case{true, true, "anim_base.png"}}) {
        SCOPED_TRACE(::testing::Message() << "restore " << c.restore << ", stop " << c.stopEarly);
        Sprite* sprite = addSprite();
        Animation* animation = abc(1);
        animation->setRestoreOriginalFrame(c.restore);
        // The clone is what runs, so the restore setting must survive cloning.
        sprite->runAction(Animate::create(animation)->clone());
        if (c.stopEarly) {
            // Frame 8 is about 0.13 s, within the second image, so a stop without restoring leaves
            // b.
            step(8);
            sprite->stopAllActions();
        } else {
            step(18);
        }
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(sprite->getFileName(), c.expected);
    }
}

TEST_F(FrameAnimation, LoopsForeverUnderRepeatForever) {
    Sprite* sprite = addSprite();
    sprite->runAction(RepeatForever::create(Animate::create(Animation::createWithFileNames(
        {"spin_1.png", "spin_2.png", "spin_3.png", "spin_4.png"}, 0.5f, 1))));
    // One loop is 4 * 0.5 s = 120 frames. The next frame must already show the first image of the
    // new loop, with no extra frame of the last one.
    step(119);
    EXPECT_EQ(sprite->getFileName(), "spin_4.png");
    step();
    EXPECT_EQ(sprite->getFileName(), "spin_1.png");
    step(30);
    EXPECT_EQ(sprite->getFileName(), "spin_2.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(FrameAnimation, BadInputRunsSafely) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);

    Sprite* sprite = addSprite();
    // With no images there is nothing to show: the action ends on its first step and leaves the
    // sprite's own image.
    sprite->runAction(Animate::create(Animation::createWithFileNames({}, 0.1f, 1)));
    Node* node = addNode();
    // A plain node has no image to change, yet the action still takes its full 18 frames: 1 below
    // and then 17.
    node->runAction(Animate::create(abc(1)));
    // A bad delay is taken as 0 and no loops as one: the last frame shows at once.
    Sprite* instant = addSprite();
    instant->runAction(
        Animate::create(Animation::createWithFileNames({"anim_a.png", "anim_b.png"}, -1, 0)));

    step();
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getFileName(), "anim_base.png");
    EXPECT_EQ(instant->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(instant->getFileName(), "anim_b.png");
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(17);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace lumi::testing
