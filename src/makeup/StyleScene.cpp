#include "makeup/StyleScene.hpp"

#include <numbers>
#include <unordered_map>

#include "app/Layout.hpp"
#include "makeup/ColourSlider.hpp"
#include "makeup/SpriteWithHue.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/render/Png.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Slider.hpp"

using namespace lumi;

namespace {

constexpr const char* kTag = "style";
const Size kListView{140, 620};
constexpr Vec2 kListWaiting{760, 60};
constexpr Vec2 kListShown{10, 60};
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

ScrollView* StyleScene::buildItemList(Node* panel, const char* pattern, int number, float gap,
                                      Sprite* (&entries)[kItemsPerCategory]) {
    ScrollView* list = ScrollView::create(kListView);
    float y = 0;
    for (int i = 1; i <= kItemsPerCategory; ++i) {
        Sprite* entry = Sprite::create(layout::format(pattern, number, i));
        const float h = entry->getContentSize().height;
        entry->setPosition(kEntryX, y + h / 2);
        list->addChild(entry);
        entries[i - 1] = entry;
        y += h + gap;
    }
    list->setContentSize(Size{entries[0]->getContentSize().width, y});
    list->setDirection(ScrollView::Direction::Vertical);
    list->setPosition(kListWaiting);
    scrollToTop(list);
    list->setScale(layout::scale());
    panel->addChild(list);
    return list;
}

void StyleScene::scrollToTop(ScrollView* list) {
    const float extent = list->getContainer()->getContentSize().height;
    list->setContentOffset(Vec2{0, kListView.height - extent});
}

void StyleScene::showScrolling(ScrollView* list) {
    scrollToTop(list);
    list->setContentOffsetInDuration(Vec2{0, 0}, 2.0f);
    list->setPosition(kListShown);
}

int StyleScene::tappedEntry(Vec2 start, Vec2 end, Vec2 world, const Node* panel,
                            const ScrollView* list, Sprite* const (&entries)[kItemsPerCategory],
                            int skip) {
    if (!layout::isTap(start, end)) return 0;
    const Rect view{list->getPosition(), list->getViewSize()};
    if (!view.containsPoint(panel->convertToNodeSpace(world))) return 0;
    const Vec2 p = list->convertToNodeSpace(world) - list->getContentOffset();
    for (int i = 1; i <= kItemsPerCategory; ++i)
        if (i != skip && layout::hits(entries[i - 1], p)) return i;
    return 0;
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
    if (voice_busy_) return;
    voice_busy_ = true;
    scheduleOnce([this](float dt) { sound_true(dt); }, 5.0f, "sound_true");
    const char* voice = voices_[Random::instance().next32() % kVoiceChoices];
    if (voice) AudioEngine::instance().playEffect(voice);
}

void StyleScene::sound_true(float) {
    voice_busy_ = false;
}
