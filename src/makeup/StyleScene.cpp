/*
 * Finds the main hue of pictures in the background and applies hues to tinted layers and to the
 * rainbow of the colour slider. Creating a layer or changing its image starts a reading; matching
 * a slider collects the result and waits if it is not ready. Readings stay in one map keyed by
 * picture name, so each picture is decoded once. The remaining methods set up the list, slider,
 * pulse and voice lines for the derived scenes.
 */
#include "makeup/StyleScene.hpp"

#include <future>
#include <memory>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/Layout.hpp"
#include "makeup/ColourSlider.hpp"
#include "makeup/SpriteWithHue.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/ui/Slider.hpp"

using namespace lumi;

namespace {

constexpr const char* kTag = "style";
constexpr float kEntryX = 85;

}  // namespace

// The two products add up to 2 * pi * v radians, narrowed to float only at the end: 0.25 gives
// about 1.5708 and 1.0 about 6.2832.
float hueOfColour(float colour) {
    const double v = colour;
    return float(v * std::numbers::pi + v * std::numbers::pi);
}

namespace {

struct PictureHue {
    float hue = 0;
    std::string problem;  // why the colours could not be read
};

// A picture's decoding costs the loop thread about 10 ms, so hues are read on the decoding
// threads from when a picture is first shown, and waited for only when a slider needs one.
std::shared_future<PictureHue>& hueReading(const std::string& image) {
    // The map has no lock, so calls must stay on one thread; the worker's callback touches only
    // the promise. References to its elements survive a rehash, which is why one can be returned.
    static std::unordered_map<std::string, std::shared_future<PictureHue>> readings;
    if (auto it = readings.find(image); it != readings.end()) return it->second;
    // Shared with the callback, so the promise lives on after this function returns.
    auto promise = std::make_shared<std::promise<PictureHue>>();
    std::shared_future<PictureHue>& reading = readings[image] = promise->get_future().share();
    std::optional<std::vector<uint8_t>> data = FileUtils::instance().getDataFromFile(image);
    // A file that cannot be read gives hue 0 at once and no problem text, so hueOfPicture logs
    // nothing for it.
    if (!data) {
        promise->set_value({});
        return reading;
    }
    decodePngOnWorker(std::move(*data), false,
                      [promise](bool ok, Image& decoded, const std::string& reason) {
                          // Both branches must fulfil the promise, or get() would not receive the
                          // result. A picture without a main hue counts as 0, not as a problem.
                          if (ok)
                              promise->set_value({pictureHue(decoded.rgba).value_or(0.0f), {}});
                          else
                              promise->set_value({0.0f, reason});
                      });
    return reading;
}

void readHueAhead(const std::string& image) {
    (void)hueReading(image);
}

}  // namespace

float hueOfPicture(const std::string& image) {
    static std::unordered_set<std::string> reported;
    // Blocks until the reading is done. The reference stays valid because the map keeps the future
    // and its shared state.
    const PictureHue& read = hueReading(image).get();
    // insert().second is true only for a name not yet in the set, so a picture's problem is logged
    // once however often its hue is asked for.
    if (!read.problem.empty() && reported.insert(image).second)
        logf(kTag, "cannot read the colours of %s: %s", image.c_str(), read.problem.c_str());
    return read.hue;
}

void StyleScene::buildItemList(ItemList& list, Node* panel, const char* pattern, int number,
                               float gap) {
    list.build(panel, pattern, number, kItemsPerCategory, kEntryX, gap);
}

ColourSlider* StyleScene::buildColourSlider(Sprite* panel) {
    ColourSlider* slider =
        ColourSlider::create("Color_Changes_Panle_img.png", "Color_Changes_Panle1_img.png",
                             "Color_Changes_Buttons_img.png");
    const Size size = panel->getContentSize();
    slider->setPosition(size.width / 2, size.height / 2);
    panel->addChild(slider);
    slider->setMinimumValue(0.0f);
    slider->setMaximumValue(1.0f);
    slider->setMinimumAllowedValue(0.0f);
    slider->setMaximumAllowedValue(1.0f);
    // The callback holds a bare this, so the slider must not call it after the scene is gone.
    slider->setOnValueChanged(
        [this](Slider* sender, float value) { valueChangedCallback(sender, value); });
    return slider;
}

namespace {

float hueOfLayer(const SpriteWithHue* layer) {
    return layer ? hueOfPicture(layer->getFileName()) : 0.0f;
}

}  // namespace

void StyleScene::matchSliderTo(ColourSlider* slider, const SpriteWithHue* layer) {
    slider->setItemHue(hueOfLayer(layer));
}

// The file name is looked up when the function runs, so an image set in between counts. The layer
// is held as a bare pointer and must live until then.
void StyleScene::matchSliderWhenShown(ColourSlider* slider, const SpriteWithHue* layer) {
    slider->setItemHueWhenDrawn([layer] { return hueOfLayer(layer); });
}

// A null result may be passed on as it is: the setters below skip it and the slider match takes
// hue 0.
SpriteWithHue* StyleScene::hueLayer(const std::string& image) {
    SpriteWithHue* layer = SpriteWithHue::create(image);
    if (layer)
        readHueAhead(image);
    else
        logf(kTag, "no picture %s; the layer is left out", image.c_str());
    return layer;
}

void StyleScene::setLayerHue(SpriteWithHue* layer, float colour) {
    if (layer) layer->setHue(hueOfColour(colour));
}

void StyleScene::setLayerImage(SpriteWithHue* layer, const std::string& image) {
    if (!layer) return;
    layer->setTexture(image);
    readHueAhead(image);
}

void StyleScene::startPulse(Node* button, float delay) {
    const float s = layout::scale();
    button->runAction(delay > 0 ? layout::pulseAfter(delay, s, 1.1f) : layout::pulse(s, 1.1f));
}

// voices_ is a bare pointer without a length, so the span restores the count that the
// constructor's array type enforced.
void StyleScene::rendum_Sound() {
    praise_.praise(this, std::span(voices_, kVoiceChoices));
}
