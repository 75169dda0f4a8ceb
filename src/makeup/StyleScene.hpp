#pragma once

#include <string>

#include "app/ItemList.hpp"
#include "app/SoundCoolDown.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Types.hpp"

namespace lumi {
class Node;
class Slider;
class Sprite;
}  // namespace lumi

class ColourSlider;
class SpriteWithHue;

// What the makeup and the dress-up scene share: a category's items as a vertical list in a scroll
// view, the tap on a list entry, the colour slider, the category pulse and the praise voice lines
// with their cool-down.
class StyleScene : public lumi::Layer {
  public:
    static constexpr int kItemsPerCategory = 10;
    static constexpr int kVoiceChoices = 6;

    virtual void valueChangedCallback(lumi::Slider* sender, float value) = 0;
    // A voice line of praise at most every 5 s.
    void rendum_Sound();

  protected:
    // One voice line per draw of the random source modulo 6; null plays nothing.
    explicit StyleScene(const char* const (&voices)[kVoiceChoices]) : voices_(voices) {}

    // The list of one category as a child of `panel`: entries `pattern` (number, i), i = 1..10,
    // stacked upwards from entry 1 with `gap` between them, out of sight and showing its top.
    static void buildItemList(ItemList& list, lumi::Node* panel, const char* pattern, int number,
                              float gap);
    // The colour slider, 0.0 to 1.0, at the centre of its panel, calling valueChangedCallback.
    ColourSlider* buildColourSlider(lumi::Sprite* panel);
    // The slider's rainbow turned to what `layer` (which may be missing) shows now.
    static void matchSliderTo(ColourSlider* slider, const SpriteWithHue* layer);
    // The same as the scene first shows (a fade shows it halfway): the layer's colours are read
    // meanwhile, off the loop thread. A match before then replaces it.
    static void matchSliderWhenShown(ColourSlider* slider, const SpriteWithHue* layer);
    // A hue layer of `image`, or null with one log line when the picture is missing.
    static SpriteWithHue* hueLayer(const std::string& image);
    static void setLayerHue(SpriteWithHue* layer, float colour);
    static void setLayerImage(SpriteWithHue* layer, const std::string& image);
    // A category button's endless pulse to 1.1 of the design scale, after `delay`.
    static void startPulse(lumi::Node* button, float delay);

  private:
    const char* const* voices_;
    PraiseVoice praise_;
};

// The hue angle of a slider position: a full turn over the slider, computed in double precision.
float hueOfColour(float colour);
// The hue a picture of the pack shows most (pictureHue), read once per name on the decoding
// threads from when a layer first shows it, waited for here; 0 for a picture without colour or
// one that cannot be read.
float hueOfPicture(const std::string& image);
