/*
 * Checks a slider's value, its change callback and its touch handling. The fixture stores each
 * reported value in fired_, so tests compare both how often the callback ran and what it was
 * given. Touch points are written in track coordinates and converted by onTrack(), which lets the
 * same drag run at several rotations. Tests that first bring the slider to a known value clear
 * fired_ afterwards, so that setup does not count as a result.
 */
#include <cmath>
#include <vector>

#include "platform/ui/Slider.hpp"
#include "unit/ui/UiTestSupport.hpp"

namespace lumi {
namespace {

using test::Phase;

// Must match the size of track.png given to the fixture, since expected positions are worked out
// from it.
constexpr float kTrackWidth = 200;
constexpr float kTrackHeight = 20;

class SliderTest : public test::UiTest {
  protected:
    SliderTest() : UiTest({{"track.png", 200, 20}, {"fill.png", 200, 20}, {"thumb.png", 30, 40}}) {}

    void SetUp() override {
        UiTest::SetUp();
        slider_ = Slider::create("track.png", "fill.png", "thumb.png");
        slider_->setPosition(384, 512);
        scene_->addChild(slider_);
        slider_->setOnValueChanged([this](Slider* sender, float value) {
            EXPECT_EQ(sender, slider_);
            fired_.push_back(value);
        });
    }

    // A point along the track (x from its left end, y from its bottom) as it appears on screen.
    Vec2 onTrack(float x, float y = kTrackHeight / 2) const {
        // Goes through the slider's current transform, so the point follows its position, rotation
        // and scale at the time of the call.
        return slider_->convertToWorldSpace({x, y});
    }

    Slider* slider_ = nullptr;
    std::vector<float> fired_;
};

TEST_F(SliderTest, CodeSettingTheValueFiresEvenWhenTheValueStaysTheSame) {
    struct Case {
        float min, max, allowedMin, allowedMax;
        float set;
        float value;
    };
    const Case cases[] = {
        {0, 1, 0, 1, 0.25f, 0.25f},     {0, 1, 0, 1, 1.5f, 1.0f},       {0, 1, 0, 1, 0.0f, 0.0f},
        {0, 1, 0.2f, 0.8f, 0.9f, 0.8f}, {0, 1, 0.2f, 0.8f, 0.1f, 0.2f}, {10, 20, 10, 20, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "set " << c.set << " in " << c.allowedMin << ".." << c.allowedMax);
        // The slider is shared by all rows, so each one sets all four limits anew.
        slider_->setMinimumValue(c.min);
        slider_->setMaximumValue(c.max);
        slider_->setMinimumAllowedValue(c.allowedMin);
        slider_->setMaximumAllowedValue(c.allowedMax);
        slider_->setValue(c.min);
        // Drops the reports caused by the new limits and by going back to the minimum.
        fired_.clear();

        slider_->setValue(c.set);
        slider_->setValue(c.set);
        EXPECT_EQ(slider_->getValue(), c.value);
        // Two entries for two calls: setting a value from code reports it even when nothing
        // changes, and what is reported is the clamped value.
        EXPECT_EQ(fired_, (std::vector<float>{c.value, c.value}));

        // The thumb is placed by the full range, not by the allowed one. With 0.9 limited to 0.8
        // in 0..1, f is 0.8 and the thumb stands at x 160, not at the end of the track.
        float f = (c.value - c.min) / (c.max - c.min);
        EXPECT_FLOAT_EQ(slider_->getThumbSprite()->getPositionX(), f * kTrackWidth);
        EXPECT_FLOAT_EQ(slider_->getProgressSprite()->getContentSize().width, f * kTrackWidth);
    }
}

TEST_F(SliderTest, NarrowingTheAllowedRangeFiresOnlyWhenItMovesTheValue) {
    slider_->setValue(0.5f);
    fired_.clear();
    // Pulls the value from 0.5 down to 0.4 and reports it. The two calls after it leave 0.4 within
    // the limits, so they report nothing, and widening the range does not bring 0.5 back.
    slider_->setMaximumAllowedValue(0.4f);
    slider_->setMaximumAllowedValue(0.9f);
    slider_->setMinimumAllowedValue(0.1f);
    EXPECT_EQ(fired_, (std::vector<float>{0.4f}));
    EXPECT_EQ(slider_->getValue(), 0.4f);

    // NaN is ignored: it changes no value and causes no report.
    slider_->setValue(std::nanf(""));
    EXPECT_EQ(slider_->getValue(), 0.4f);
    EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(SliderTest, DragFollowsTheSlidersOwnAxis) {
    for (float rotation : {0.0f, 90.0f, -90.0f, 30.0f}) {
        SCOPED_TRACE(testing::Message() << "rotation " << rotation);
        slider_->setRotation(rotation);
        slider_->setValue(0);
        fired_.clear();
        sceneBegan_ = sceneMoved_ = sceneEnded_ = 0;
        if (std::abs(rotation) == 90) {
            Vec2 along = onTrack(150) - onTrack(0);
            ASSERT_NEAR(along.x, 0, 1e-3) << "a turned slider is dragged by a vertical move";
        }

        touch(Phase::Began, onTrack(0));  // on the thumb, at the minimum: no change
        touch(Phase::Moved, onTrack(150));
        // The point is beside the 20 high track, but a drag that has begun follows only the
        // position along it, so the value stays 0.75 without a report.
        touch(Phase::Moved, onTrack(150, kTrackHeight + 15));  // across the track only
        touch(Phase::Moved, onTrack(260));                     // past the end
        // The release counts as a last move: 50 of 200 gives 0.25.
        touch(Phase::Ended, onTrack(50));

        // Stops here on a wrong count, because the next lines index into the vector.
        ASSERT_EQ(fired_.size(), 3u);
        EXPECT_NEAR(fired_[0], 0.75f, 1e-4);
        EXPECT_NEAR(fired_[1], 1.0f, 1e-4);
        EXPECT_NEAR(fired_[2], 0.25f, 1e-4);
        EXPECT_EQ(sceneBegan_ + sceneMoved_ + sceneEnded_, 0) << "the slider swallows its drag";
    }
}

TEST_F(SliderTest, TouchesOffTheSliderOrOnAnInactiveOneAreLeftToTheScene) {
    struct Case {
        const char* name;
        bool enabled;
        bool visible;
        Vec2 start;
    };
    // The thumb is 30 x 40, so it reaches 20 above the middle of the track and 15 to either side.
    // The first row lies 25 above the middle; the second lies at -20, beyond even a thumb resting
    // at x 0.
    const Case cases[] = {
        {"above the thumb", true, true, {100, kTrackHeight / 2 + 25}},
        {"left of the track", true, true, {-20, kTrackHeight / 2}},
        {"switched off", false, true, {100, kTrackHeight / 2}},
        {"hidden", true, false, {100, kTrackHeight / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider_->setEnabled(c.enabled);
        slider_->setVisible(c.visible);
        sceneBegan_ = 0;
        touch(Phase::Began, onTrack(c.start.x, c.start.y));
        // Crossing the track later must not grab it: the starting point decides.
        touch(Phase::Moved, onTrack(150));
        touch(Phase::Ended, onTrack(150));
        EXPECT_TRUE(fired_.empty());
        EXPECT_EQ(sceneBegan_, 1);
    }
}

TEST_F(SliderTest, ASliderScaledToNothingTakesNoTouch) {
    // Collapsed, its transform has no inverse; a touch where the track would lie untransformed
    // must not reach it.
    Node* panel = Node::create();
    panel->setPosition(0, 0);
    scene_->addChild(panel);
    slider_->removeFromParent();
    slider_->setPosition(0, 0);
    panel->addChild(slider_);
    panel->setScale(0);
    touch(Phase::Began, {100, kTrackHeight / 2});
    touch(Phase::Ended, {100, kTrackHeight / 2});
    EXPECT_TRUE(fired_.empty());
    EXPECT_EQ(sceneBegan_, 1);

    // The same touch now works, which shows that the scale alone kept it out before. Pressing and
    // releasing at one point changes the value once, hence one report.
    panel->setScale(1);
    touch(Phase::Began, {100, kTrackHeight / 2});
    touch(Phase::Ended, {100, kTrackHeight / 2});
    ASSERT_EQ(fired_.size(), 1u) << "shown again, it takes touches again";
}

}  // namespace
}  // namespace lumi
