/*
 * Runs the dress-up scene, where the player picks clothing by category and colours it with a
 * slider. One index ties everything together: category c has button c, item list c, row c of
 * kLayers and colour slot c + 1. A released touch is tried first as an item pick and then as a
 * category switch. Choices and colours are written to globals, so the scene can rebuild the girl
 * from them when it is created again.
 */
#include "makeup/Dress_up.hpp"

#include "app/Layout.hpp"
#include "app/SceneFactory.hpp"
#include "makeup/ColourSlider.hpp"
#include "makeup/MakeupGlobals.hpp"
#include "makeup/SpriteWithHue.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Slider.hpp"
#include "shell/SettingPanel.hpp"

using namespace lumi;

namespace {

// One picture of the girl: "P2_char_item_%d_%d.png" with k + 1 and its counter, turned by its
// colour slot. Layers 0..7 are the clothing categories; the others show the makeup scene's
// choices and cannot be changed here.
struct DressLayer {
    // Both pointers lead to globals, so a write through the table outlives the scene.
    int32_t* counter;
    float* colour;
    Vec2 position;
    int z;
};

const DressLayer kLayers[Dress_up::kLayerCount] = {
    {.counter = &dress_Count, .colour = &DressUpItemColor[1], .position = {421, 461}, .z = 3},
    {.counter = &top_Count, .colour = &DressUpItemColor[2], .position = {376, 680}, .z = 3},
    {.counter = &Pant_Count, .colour = &DressUpItemColor[3], .position = {380, 406}, .z = 3},
    {.counter = &Hair_Count, .colour = &DressUpItemColor[4], .position = {368, 814}, .z = 3},
    {.counter = &head_count, .colour = &DressUpItemColor[5], .position = {383, 932}, .z = 3},
    {.counter = &Glass_Count, .colour = &DressUpItemColor[6], .position = {372, 893}, .z = 3},
    {.counter = &Pursh_count, .colour = &DressUpItemColor[7], .position = {409, 431}, .z = 3},
    {.counter = &Shoes_count, .colour = &DressUpItemColor[8], .position = {354, 214}, .z = 3},
    {.counter = &Eyeball_count, .colour = &MakeUpItemColor[2], .position = {377, 865}, .z = 2},
    {.counter = &Blush_count, .colour = &MakeUpItemColor[3], .position = {379, 838}, .z = 2},
    {.counter = &Eyeshdow_count, .colour = &MakeUpItemColor[4], .position = {377, 868}, .z = 2},
    {.counter = &Lip_Count, .colour = &MakeUpItemColor[5], .position = {378, 827}, .z = 2},
    {.counter = &eye_line_Count, .colour = &MakeUpItemColor[11], .position = {377, 867}, .z = 2},
    {.counter = &EyeLash_Count, .colour = &MakeUpItemColor[6], .position = {377, 868}, .z = 2},
    {.counter = &Necklace_Count, .colour = &MakeUpItemColor[7], .position = {384, 758}, .z = 3},
    {.counter = &eyebrow_Count, .colour = &MakeUpItemColor[9], .position = {376, 881}, .z = 2},
    {.counter = &Earing_count, .colour = &MakeUpItemColor[8], .position = {376, 820}, .z = 3},
};

// These values index kLayers, the buttons and the lists alike, so they must stay in step with the
// table's first rows.
enum DressPart { kDress = 0, kTop = 1, kBottom = 2, kHair = 3, kHeadAccessory = 4 };

// The order of adding into the character layer, around the body and the dress rule.
constexpr int kUnderBody[] = {8};
// The clothes listed here share z 3, so their order in the list matters: the bottom (2) is added
// before the top (1).
constexpr int kOnBody[] = {9, 10, 11, 12, 13, 15, 7, 0, 2, 1};
constexpr int kAfterDressRule[] = {14, 6, 3, 16, 4, 5};

constexpr const char* kVoices[StyleScene::kVoiceChoices] = {
    "i look so doffrents.mp3", "i loved it.mp3",          "its amazing.mp3",
    "its beautiful.mp3",       "its much better now.mp3", "wow.mp3"};

constexpr float kListGap = 40;
// A list that is not in use is parked here, and switching back to its category shows it again.
constexpr Vec2 kListAway{300, 65};
constexpr uint8_t kActive = 255;
// Input stays off this long after a category switch.
constexpr float kSwitchLock = 0.75f;

// Buttons stand 100 design units apart going down: category 0 at y 860, category 3 at y 560.
Vec2 buttonTarget(int c) {
    return layout::point(65, 860 - 100.0f * c);
}

}  // namespace

Dress_up::Dress_up() : StyleScene(kVoices) {}

Scene* Dress_up::createScene() {
    return sceneWith<Dress_up>();
}

Dress_up* Dress_up::create() {
    return initialisedOrNull(new Dress_up());
}

bool Dress_up::init() {
    if (!Layer::init()) return false;
    const float s = layout::scale(), rx = layout::rx(), ry = layout::ry();

    touch_listener_ = addSceneTouchListener(this);
    // A release picks or switches; a touch the system takes away (the app going to the
    // background under a resting finger) is no tap and does neither, nor locks the input.
    touch_listener_->onTouchesCancelled = nullptr;
    for (int c = 0; c < kCategoryCount; ++c)
        button_positions_[c] = buttonTarget(c);
    for (int k = 0; k < kLayerCount; ++k)
        layer_positions_[k] = layout::point(kLayers[k].position);
    body_position_ = layout::point(424, 524);
    under_layer_position_ = layout::point(376, 867);

    background_ = Sprite::create("Dressup_Bg.png");
    layout::place(background_, {384, 512});
    addChild(background_, 0, 1);

    character_ = Layer::create();
    addChild(character_, 100);
    under_layer_ = Sprite::create("Lady_Black_part.png");
    under_layer_->setScale(rx, ry);
    under_layer_->setPosition(under_layer_position_);
    character_->addChild(under_layer_, 2);
    for (int k : kUnderBody)
        addLayer(k);
    Sprite* body = Sprite::create("dressup_Lady_body.png");
    body->setScale(rx, ry);
    body->setPosition(body_position_);
    character_->addChild(body, 2);
    for (int k : kOnBody)
        addLayer(k);
    // This has to follow kOnBody, which creates the dress, top and bottom layers whose visibility
    // it sets.
    wearDress(Dress_Bool);
    // The scene opens on the category of what the girl is wearing, so the list and slider act on a
    // visible layer.
    current_category_ = Dress_Bool ? kDress : kTop;
    for (int k : kAfterDressRule)
        addLayer(k);

    complete_particle_ = layout::completionBurst("ToolComplete.plist");
    addChild(complete_particle_);

    right_panel_ = layout::addPicture(this, "makeup_side_panel.png", {800, 528}, 101);
    // The panel waits 0.8 seconds and slides for 0.6, so it is in place after 1.4 seconds.
    right_panel_->runAction(
        Sequence::create(DelayTime::create(0.8f),
                         EaseBackIn::create(MoveTo::create(0.6f, layout::point(700, 528)))));
    left_panel_ = layout::addPicture(this, "dressup_side_panel2.png", {-200, 545}, 101);
    left_panel_->runAction(Sequence::create(
        DelayTime::create(0.8f), EaseBackIn::create(MoveTo::create(0.6f, layout::point(67, 545)))));

    for (int c = 0; c < kCategoryCount; ++c) {
        Sprite* button = Sprite::create(layout::format("down_d_penal_tool_%d.png", c + 1));
        button->setScale(rx, ry);
        button->setOpacity(kActive);
        button->setPosition(layout::point(-200, 860 - 100.0f * c));
        addChild(button, 101);
        // The buttons arrive one after another. Button 0 starts at 1.0 second and lands at 1.5;
        // button 3 starts at 1.6 and lands at 2.1.
        button->runAction(Sequence::create({DelayTime::create(1.0f), DelayTime::create(0.2f * c),
                                            MoveTo::create(0.5f, button_positions_[c])}));
        buttons_[c] = button;
        buildItemList(lists_[c], right_panel_, "P2_panel_%d_%d.png", c + 1, kListGap);
    }

    lists_[current_category_].view->setPosition(ItemList::kShown);
    startPulse(buttons_[current_category_], 1.5f);

    settings_panel_ = SettingPanel::addTo(this, 1001);

    colour_panel_ = Sprite::create("Color_Changes_Panle_img_bg.png");
    colour_panel_->setScale(s);
    colour_panel_->setPosition(layout::point(384, 50));
    colour_panel_->setRotation(0);
    addChild(colour_panel_, 1001);
    slider_ = buildColourSlider(colour_panel_);
    matchSliderWhenShown(slider_, layers_[current_category_]);
    // Colour slots are counted from 1, so hair (category 3) reads slot 4, the same slot its
    // kLayers row points to.
    slider_->setValue(DressUpItemColor[current_category_ + 1]);
    return true;
}

// The picture name comes from the layer number and the stored choice: for k = 3 and a hair counter
// of 2 it is "P2_char_item_4_2.png".
void Dress_up::addLayer(int k) {
    const DressLayer& row = kLayers[k];
    SpriteWithHue* layer = hueLayer(layout::format("P2_char_item_%d_%d.png", k + 1, *row.counter));
    // The result is stored even when it is null, so code that uses layers_ directly must check it,
    // as wearDress does.
    layers_[k] = layer;
    if (!layer) return;
    layer->setScale(layout::scale());
    layer->setPosition(layer_positions_[k]);
    setLayerHue(layer, *row.colour);
    character_->addChild(layer, row.z);
}

// A dress excludes a top and bottom. Only visibility changes here, so the hidden clothes keep
// their choice and colour and come back as they were.
void Dress_up::wearDress(bool dress) {
    if (layers_[kDress]) layers_[kDress]->setVisible(dress);
    if (layers_[kTop]) layers_[kTop]->setVisible(!dress);
    if (layers_[kBottom]) layers_[kBottom]->setVisible(!dress);
}

// --- Touches ----------------------------------------------------------------------------------

void Dress_up::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    // The starting point is kept because pickItem compares it with the point of release.
    began_point_ = layout::lastTouchIn(this, touches);
}

void Dress_up::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void Dress_up::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 end = layout::lastTouchIn(this, touches);
    // A release that picks an item never switches category as well.
    if (!pickItem(end, touches.back()->getLocation())) switchCategory(end);
}

bool Dress_up::pickItem(Vec2 end, Vec2 world) {
    const int c = current_category_;
    // Items are numbered from 1 and 0 means no item was tapped, hence the i - 1 when indexing the
    // list.
    const int i = lists_[c].tapped(began_point_, end, world, selected_item_);
    if (i == 0) return false;

    AudioEngine::instance().playEffect("tap button.mp3");
    lists_[c].items[i - 1]->runAction(layout::pressBounce());
    selected_item_ = i;
    *kLayers[c].counter = i;
    // Hair and head accessory colours are also kept in two makeup slots that kLayers does not use.
    // They get 1.0 here to agree with the slider value set at the end of the pick.
    if (c == kHair) MakeUpItemColor[1] = 1.0f;
    if (c == kHeadAccessory) MakeUpItemColor[10] = 1.0f;
    rendum_Sound();
    // The new picture goes in before the slider is matched, because the match is made against this
    // layer.
    setLayerImage(layers_[c], layout::format("P2_char_item_%d_%d.png", c + 1, i));
    matchSliderTo(slider_, layers_[c]);
    AudioEngine::instance().playEffect("particle_sparkle.mp3");
    complete_particle_->setPosition(layer_positions_[c]);
    // Marked before Setting_penal_open runs, so that the pick that completes the last category
    // counts.
    used_[c] = true;
    complete_particle_->resetSystem();
    Setting_penal_open();
    slider_->setValue(1.0f);
    return true;
}

void Dress_up::switchCategory(Vec2 end) {
    for (int b = 0; b < kCategoryCount; ++b) {
        if (b == current_category_) continue;
        // Buttons below full opacity do not react, and the first button hit ends the search, so
        // one release makes at most one switch.
        if (!layout::hits(buttons_[b], end) || buttons_[b]->getOpacity() != kActive) continue;

        // Choosing one of these three categories changes what is worn at once, before an item is
        // picked. Other categories leave the outfit alone.
        if (b == kDress) {
            wearDress(true);
            Dress_Bool = true;
        } else if (b == kTop || b == kBottom) {
            wearDress(false);
            Dress_Bool = false;
        }
        AudioEngine::instance().playEffect("tap button.mp3");
        buttons_[current_category_]->stopAllActions();
        startPulse(buttons_[b], 0);
        lists_[current_category_].view->runAction(MoveTo::create(0, kListAway));
        // The remembered number belongs to the list being left and would mean a different item in
        // the new one.
        selected_item_ = 0;
        current_category_ = b;
        lists_[b].show();
        matchSliderTo(slider_, layers_[b]);
        slider_->setValue(DressUpItemColor[b + 1]);

        set_touch_off();
        // An unlock still waiting from an earlier switch is dropped, so it cannot end this lock
        // before its full 0.75 seconds.
        unschedule("set_touch_on");
        scheduleOnce([this](float) { set_touch_on(); }, kSwitchLock, "set_touch_on");
        return;
    }
}

void Dress_up::valueChangedCallback(Slider*, float value) {
    const int c = current_category_;
    colour_panel_->setPosition(layout::point(384, 50));
    DressUpItemColor[c + 1] = value;
    // The makeup copies follow each slider move, just as pickItem resets them.
    if (c == kHair) MakeUpItemColor[1] = value;
    if (c == kHeadAccessory) MakeUpItemColor[10] = value;
    setLayerHue(layers_[c], value);
}

// Opens the settings panel once per scene, after an item has been picked in each category. Dress,
// top and bottom count separately, so wearing a dress does not make up for an unpicked top. The
// done_ flag keeps later picks from opening it again.
void Dress_up::Setting_penal_open() {
    for (bool used : used_)
        if (!used) return;
    if (done_) return;
    done_ = true;
    if (settings_panel_) settings_panel_->penal_open();
}

void Dress_up::set_touch_off() {
    // The dispatcher belongs to the stage, so this stops input for everything on it, not just this
    // scene's listener. Each call needs a matching set_touch_on.
    Stage::instance().eventDispatcher().setEnabled(false);
}

void Dress_up::set_touch_on() {
    Stage::instance().eventDispatcher().setEnabled(true);
}
