#pragma once

#include <functional>
#include <string>

#include "platform/ui/Slider.hpp"

class SpriteWithHue;

// The colour slider of makeup and dress-up. Its track and progress pictures are one rainbow that
// starts at red (hue 0) at the minimum and turns once, as a layer's hue turns, to the maximum;
// they are drawn turned by the hue of the item being coloured, so that the colour under the
// thumb is the colour the item takes at that value.
class ColourSlider : public lumi::Slider {
  public:
    static ColourSlider* create(const std::string& track, const std::string& progress,
                                const std::string& thumb);

    bool initWithFiles(const std::string& track, const std::string& progress,
                       const std::string& thumb) override;

    // The hue (radians, as colourHue measures it) of what the slider colours at its ends.
    void setItemHue(float angle);
    float getItemHue() const { return item_hue_; }
    // The same, asked of `hue` as the slider is first drawn, when the scene shows: a picture's
    // colours read on a worker meanwhile are known by then. A setItemHue before then replaces it.
    void setItemHueWhenDrawn(std::function<float()> hue);

    void visit(lumi::RenderQueue& queue, const lumi::AffineTransform& parentTransform) override;

  private:
    ColourSlider() = default;

    float item_hue_ = 0;
    std::function<float()> hue_when_drawn_;
};
