#include "makeup/StyleScene.hpp"

#include <numbers>
#include <unordered_map>

#include "app/Layout.hpp"
#include "makeup/ColourSlider.hpp"
#include "makeup/SpriteWithHue.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/render/Png.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/ui/Slider.hpp"

using namespace lumi;

namespace {

constexpr const char* kTag = "style";
constexpr float kEntryX = 85;

}  // namespace

float hueOfColour(float colour) {
    const double v = colour;
    return float(v * std::numbers::pi + v * std::numbers::pi);
}

float hueOfPicture(const std::string& image) {
    static std::unordered_map<std::string, float> known;
    if (auto it = known.find(image); it != known.end()) return it->second;
    float hue = 0;
    if (auto data = FileUtils::instance().getDataFromFile(image)) {
        Image decoded;
        std::string reason;
        if (decodePng(*data, false, decoded, reason))
            hue = pictureHue(decoded.rgba).value_or(0.0f);
        else
            logf(kTag, "cannot read the colours of %s: %s", image.c_str(), reason.c_str());
    }
    known.emplace(image, hue);
    return hue;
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
    slider->setOnValueChanged(
        [this](Slider* sender, float value) { valueChangedCallback(sender, value); });
    return slider;
}

void StyleScene::matchSliderTo(ColourSlider* slider, const SpriteWithHue* layer) {
    slider->setItemHue(layer ? hueOfPicture(layer->getFileName()) : 0.0f);
}

SpriteWithHue* StyleScene::hueLayer(const std::string& image) {
    SpriteWithHue* layer = SpriteWithHue::create(image);
    if (!layer) logf(kTag, "no picture %s; the layer is left out", image.c_str());
    return layer;
}

void StyleScene::setLayerHue(SpriteWithHue* layer, float colour) {
    if (layer) layer->setHue(hueOfColour(colour));
}

void StyleScene::setLayerImage(SpriteWithHue* layer, const std::string& image) {
    if (layer) layer->setTexture(image);
}

void StyleScene::startPulse(Node* button, float delay) {
    const float s = layout::scale();
    button->runAction(delay > 0 ? layout::pulseAfter(delay, s, 1.1f) : layout::pulse(s, 1.1f));
}

void StyleScene::rendum_Sound() {
    praise_.praise(this, std::span(voices_, kVoiceChoices));
}
