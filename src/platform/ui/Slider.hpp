#pragma once

#include <functional>
#include <string>

#include "platform/core/Node.hpp"
#include "platform/core/Sprite.hpp"

namespace lumi {

class EventListenerTouchOneByOne;

// A horizontal slider made of a track, a progress bar that fills the track up to the thumb, and
// a thumb. Its content size is the track's; it is placed by its centre. The value lies in
// [minimum, maximum] and is further clamped into the allowed range.
//
// The value-changed handler runs every time code sets the value, even to the value it already
// has (scenes rely on it to refresh what depends on the value), and whenever a drag changes it.
// A drag claims (and swallows) touches that start on the track or the thumb and follows the
// finger along the slider's own x axis, so a turned slider follows a finger moving along it.
class Slider : public Node {
  public:
    using ValueChanged = std::function<void(Slider* sender, float value)>;

    static Slider* create(const std::string& track, const std::string& progress,
                          const std::string& thumb);

    const char* typeName() const override { return "Slider"; }
    virtual bool initWithFiles(const std::string& track, const std::string& progress,
                               const std::string& thumb);

    // Setting the minimum (maximum) also resets the allowed minimum (maximum) to it; a maximum
    // not above the minimum becomes minimum + 1.
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    void setMinimumAllowedValue(float value);
    void setMaximumAllowedValue(float value);
    float getMinimumValue() const { return min_; }
    float getMaximumValue() const { return max_; }
    float getMinimumAllowedValue() const { return allowedMin_; }
    float getMaximumAllowedValue() const { return allowedMax_; }

    // A value that is not a finite number is logged and ignored.
    void setValue(float value);
    float getValue() const { return value_; }
    void setOnValueChanged(ValueChanged handler) { onValueChanged_ = std::move(handler); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isTracking() const { return touchId_ >= 0; }

    Sprite* getTrackSprite() const { return track_.get(); }
    Sprite* getProgressSprite() const { return progress_.get(); }
    Sprite* getThumbSprite() const { return thumb_.get(); }

    void onEnter() override;
    void onExit() override;

  protected:
    Slider() = default;

    float clampToAllowed(float value) const;
    // The value under a point of the slider's node space.
    float valueAt(Vec2 local) const;
    // Stores the clamped value, lays out thumb and progress, then notifies when `always` or when
    // the value changed.
    void applyValue(float value, bool always);
    void layoutParts();
    bool hits(Vec2 local) const;

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);

    RefPtr<Sprite> track_;
    RefPtr<Sprite> progress_;
    RefPtr<Sprite> thumb_;
    // The progress image's whole rectangle; the part shown grows with the value.
    Rect progressRect_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    ValueChanged onValueChanged_;

    float min_ = 0;
    float max_ = 1;
    float allowedMin_ = 0;
    float allowedMax_ = 1;
    float value_ = 0;
    bool enabled_ = true;
    int touchId_ = -1;
};

}  // namespace lumi
