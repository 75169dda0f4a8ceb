/*
 * Builds the face from stacked picture layers and lets the player choose an item and a hue for
 * each category. init reads the stored choices and colours, then creates the layers, the pages of
 * category buttons, the item lists and the slider. A press can turn the page; a release first
 * tries the current item list and, if nothing was picked there, the category buttons. Picks and
 * slider moves go to the current category's layer and to the shared globals, so current_category_
 * decides where each change lands.
 */
#include "makeup/Makup_up.hpp"

#include "app/Layout.hpp"
#include "app/SceneFactory.hpp"
#include "bridge/CommanBridge.hpp"
#include "makeup/ColourSlider.hpp"
#include "makeup/MakeupGlobals.hpp"
#include "makeup/SpriteWithHue.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/ui/Slider.hpp"
#include "shell/SettingPanel.hpp"

using namespace lumi;

namespace {

// One row per category. The row's index c also fixes its other names: its pictures are numbered c
// + 1 and its colour is MakeUpItemColor[c + 1], so reordering the rows changes the pictures and
// colour slots they use.
struct MakeupCategory {
    int32_t* counter;
    float* dressUpMirror = nullptr;  // the dress-up colour slot that follows this one, if any
    Vec2 itemPosition;
    int page;
    Vec2 buttonPosition;
};

const MakeupCategory kCategories[Makup_up::kCategoryCount] = {
    {.counter = &Hair_Count,
     .dressUpMirror = &DressUpItemColor[4],
     .itemPosition = {310, 370},
     .page = 0,
     .buttonPosition = {220, 85}},
    {.counter = &Eyeball_count, .itemPosition = {340, 583}, .page = 0, .buttonPosition = {515, 85}},
    {.counter = &Blush_count, .itemPosition = {342, 492}, .page = 1, .buttonPosition = {205, 75}},
    {.counter = &Eyeshdow_count,
     .itemPosition = {346, 589},
     .page = 1,
     .buttonPosition = {490, 75}},
    {.counter = &Lip_Count, .itemPosition = {346, 426}, .page = 2, .buttonPosition = {210, 90}},
    {.counter = &EyeLash_Count,
     .itemPosition = {342, 595},
     .page = 2,
     .buttonPosition = {510, 100}},
    {.counter = &Necklace_Count,
     .itemPosition = {338, 113},
     .page = 3,
     .buttonPosition = {210, 110}},
    {.counter = &Earing_count, .itemPosition = {347, 381}, .page = 3, .buttonPosition = {515, 130}},
    {.counter = &eyebrow_Count, .itemPosition = {347, 651}, .page = 4, .buttonPosition = {220, 90}},
    {.counter = &head_count,
     .dressUpMirror = &DressUpItemColor[5],
     .itemPosition = {371, 850},
     .page = 4,
     .buttonPosition = {490, 110}},
    {.counter = &eye_line_Count,
     .itemPosition = {342, 586},
     .page = 5,
     .buttonPosition = {384, 125}},
};

// The eye liner's colour cannot be changed: the colour panel hides while it is current.
constexpr int kEyeLiner = 10;
// The item layers after the character, bottom to top (eyeballs go under the character).
constexpr int kLayersAboveCharacter[] = {2, 3, 4, 10, 5, 6, 8, 0, 9, 7};
// Added on its own in init, between the eye background and the character, which is why it is
// absent from the list above.
constexpr int kEyeballs = 1;

constexpr const char* kVoices[StyleScene::kVoiceChoices] = {
    "i look so doffrents.mp3", "its amazing.mp3", "its beautiful.mp3",
    "its much better now.mp3", "wow.mp3",         nullptr};

constexpr float kListGap = 50;
// Opacity 254 looks like 255 but marks a button of another page: only 255 takes a tap.
constexpr uint8_t kOnPage = 255;
constexpr uint8_t kOffPage = 254;
// An arrow's opacity is also its switch: onTouchesBegan turns the page only for an arrow at
// exactly 255, so a dimmed one ignores presses.
constexpr uint8_t kArrowActive = 255;
constexpr uint8_t kArrowAtEnd = 150;

}  // namespace

Makup_up::Makup_up() : StyleScene(kVoices) {}

Scene* Makup_up::createScene() {
    return sceneWith<Makup_up>();
}

Makup_up* Makup_up::create() {
    return initialisedOrNull(new Makup_up());
}

bool Makup_up::init() {
    if (!Layer::init()) return false;
    const float s = layout::scale(), rx = layout::rx(), ry = layout::ry();
    // Lies past the last item index, so the first pick is not mistaken for a repeat of an item
    // already chosen.
    selected_index_ = kItemsPerCategory;

    // A release picks or switches; a touch the system takes away (the app going to the
    // background under a resting finger) is no tap and does neither.
    addSceneTouchListener(this)->onTouchesCancelled = nullptr;

    background_ = layout::addPicture(this, "Hair_Spa_bg.png", {384, 512});
    ParticleSystem* shine = ParticleSystem::create("bgshine.plist");
    shine->setPosition(layout::point(384, 512));
    shine->setScale(s);
    addChild(shine);

    page_container_ = Layer::create();
    page_container_->setPosition(0, 0);
    addChild(page_container_, 90);
    for (int k = 0; k < kPageCount; ++k) {
        Layer* page = Layer::create();
        // Pages stand side by side in the container, page k starting 768 * k design units to the
        // right, so moving the container alone slides the whole row.
        page->setPosition(768 * k * rx, ry);
        page->setScale(rx, ry);
        page->setGlobalZOrder(30);
        page_container_->addChild(page);
        pages_[k] = page;
    }

    complete_particle_ = layout::completionBurst("New_Event_Complete.plist");
    addChild(complete_particle_);

    addPageArrows();

    for (int c = 0; c < kCategoryCount; ++c)
        button_positions_[c] = layout::point(kCategories[c].buttonPosition);

    // The order of adding is the stacking order here: eye background, eyeballs, face, then the
    // other items. The face picture therefore lies over the eyeballs, and the remaining makeup
    // lies over the face.
    eye_background_ = layout::addPicture(this, "mack_Eye_Back.png", {342, 585});
    addItemLayer(kEyeballs);
    character_ = layout::addPicture(this, "macup_char_1.png", {370, 464});
    for (int c : kLayersAboveCharacter)
        addItemLayer(c);

    bottom_bar_ = layout::addPicture(this, "Panel.png", {384, 23});

    // Starts at x 1100 and, after two seconds, slides to 695. The colour panel below grows from
    // scale 0 with the same delay and duration, so both arrive together.
    side_panel_ = layout::addPicture(this, "makeup_side_Panal.png", {1100, 630});
    side_panel_->runAction(
        Sequence::create(DelayTime::create(2.0f),
                         EaseBackIn::create(MoveTo::create(0.6f, layout::point(695, 630)))));

    for (int c = 0; c < kCategoryCount; ++c) {
        Sprite* button = Sprite::create(layout::format("Botam_makup_item_%d.png", c + 1));
        button->setScale(rx, ry);
        button->setOpacity(kCategories[c].page == 0 ? kOnPage : kOffPage);
        button->setPosition(button_positions_[c]);
        // The button belongs to its page, so it slides along with it and its position is in that
        // page's space, not the scene's.
        pages_[kCategories[c].page]->addChild(button);
        buttons_[c] = button;
        buildItemList(lists_[c], side_panel_, "makup_panel_%d_%d.png", c + 1, kListGap);
    }

    current_category_ = 0;
    lists_[0].show();
    startPulse(buttons_[0], 1.5f);

    settings_panel_ = SettingPanel::addTo(this, 100);

    colour_panel_ = Sprite::create("Color_Changes_Panle_img_bg.png");
    colour_panel_->setScale(0);
    colour_panel_->setPosition(layout::point(50, 588));
    colour_panel_->setRotation(-90);
    addChild(colour_panel_);
    colour_panel_->runAction(
        Sequence::create(DelayTime::create(2.0f), EaseBackIn::create(ScaleTo::create(0.6f, s))));
    slider_ = buildColourSlider(colour_panel_);
    matchSliderWhenShown(slider_, item_layers_[0]);
    // Puts the slider at the stored hair colour, since category 0 is current at the start and its
    // slot is 1.
    slider_->setValue(MakeUpItemColor[1]);
    return true;
}

void Makup_up::addPageArrows() {
    const float s = layout::scale();
    right_arrow_ = Sprite::create("LevelDone_next.png");
    right_arrow_->setScale(0.5f * s);
    right_arrow_->setPosition(layout::point(716, 70));
    right_arrow_->setGlobalZOrder(300);
    addChild(right_arrow_);
    left_arrow_ = Sprite::create("LevelDone_next.png");
    left_arrow_->setScale(0.5f * s);
    left_arrow_->setPosition(layout::point(40, 70));
    left_arrow_->setFlippedX(true);
    left_arrow_->setOpacity(kArrowAtEnd);
    left_arrow_->setGlobalZOrder(300);
    addChild(left_arrow_);
}

void Makup_up::addItemLayer(int c) {
    const MakeupCategory& cat = kCategories[c];
    SpriteWithHue* layer =
        hueLayer(layout::format("makeup_use_item_%d_%d.png", c + 1, *cat.counter));
    // Stored before the null test, so a category whose picture could not be made keeps a null
    // layer, and pickItem tests for that before it reads the layer's position.
    item_layers_[c] = layer;
    if (!layer) return;
    layer->setPosition(layout::point(cat.itemPosition));
    layer->setScale(layout::scale());
    setLayerHue(layer, MakeUpItemColor[c + 1]);
    addChild(layer);
}

// --- Touches ----------------------------------------------------------------------------------

void Makup_up::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 p = layout::lastTouchIn(this, touches);
    // Recorded before the idle test below, so the release that follows compares against this press
    // even when the press itself is ignored.
    began_point_ = p;
    // A press while the pages still slide is ignored; an arrow at the end of the row is dimmed.
    if (!layout::idle(page_container_)) return;
    if (layout::hits(right_arrow_, p) && right_arrow_->getOpacity() == kArrowActive) {
        turnPage(+1);
    } else if (layout::hits(left_arrow_, p) && left_arrow_->getOpacity() == kArrowActive) {
        turnPage(-1);
    }
}

// Does not check the range of page_ itself: the caller must have seen that the pressed arrow is
// active. From page 4 with direction +1, page_ becomes 5, the last page, so the right arrow dims
// while the left one is active.
void Makup_up::turnPage(int direction) {
    const float s = layout::scale();
    Sprite* pressed = direction > 0 ? right_arrow_ : left_arrow_;
    Sprite* other = direction > 0 ? left_arrow_ : right_arrow_;
    page_ += direction;
    other->setOpacity(kArrowActive);
    pressed->runAction(
        Sequence::create(ScaleTo::create(0.2f, 0.4f * s), ScaleTo::create(0.2f, 0.5f * s)));
    // The target is reckoned from the container's present position, so a turn started in the
    // middle of a slide would count from a halfway point. The idle test in onTouchesBegan prevents
    // that.
    page_container_->runAction(
        MoveTo::create(0.5f, Vec2{page_container_->getPositionX() - direction * 768.0f, 0}));
    if (page_ == (direction > 0 ? kPageCount - 1 : 0)) pressed->setOpacity(kArrowAtEnd);
    // Has to follow the change of page_, which it reads to decide which buttons take taps.
    layer_opacity();
}

void Makup_up::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void Makup_up::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 end = layout::lastTouchIn(this, touches);
    // An item pick wins over a category switch, so one release never does both.
    if (!pickItem(end, touches.back()->getLocation())) switchCategory(end);

    // Only pickItem sets used_, so the settings panel opens after an item has been picked in all
    // eleven categories. done_ keeps later releases from opening it again.
    bool all = true;
    for (bool used : used_)
        all = all && used;
    if (all && !done_) {
        done_ = true;
        if (settings_panel_) settings_panel_->penal_open();
    }
}

bool Makup_up::pickItem(Vec2 end, Vec2 world) {
    const int c = current_category_;
    // Item numbers are 1-based here and 0 means no pick, while selected_index_ is 0-based. Picking
    // the third lip item gives i = 3, selected_index_ = 2, Lip_Count = 3 and the picture
    // makeup_use_item_5_3.png.
    const int i = lists_[c].tapped(began_point_, end, world, selected_index_ + 1);
    if (i == 0) return false;

    const MakeupCategory& cat = kCategories[c];
    selected_index_ = i - 1;
    lists_[c].items[i - 1]->runAction(layout::pressBounce());
    *cat.counter = i;
    // A new item starts at the slider's far end, so the dress-up slot gets the same 1.0 that the
    // slider is set to below.
    if (cat.dressUpMirror) *cat.dressUpMirror = 1.0f;
    used_[c] = true;
    AudioEngine::instance().playEffect("particle_sparkle.mp3");
    if (item_layers_[c]) complete_particle_->setPosition(item_layers_[c]->getPosition());
    complete_particle_->resetSystem();
    rendum_Sound();
    // The new picture goes in before the slider is matched, so that the match is made against the
    // item now worn.
    setLayerImage(item_layers_[c], layout::format("makeup_use_item_%d_%d.png", c + 1, i));
    matchSliderTo(slider_, item_layers_[c]);
    slider_->setValue(1.0f);
    return true;
}

void Makup_up::switchCategory(Vec2 end) {
    for (int b = 0; b < kCategoryCount; ++b) {
        // A tap on the current category's button changes nothing, so its list and selection stay
        // as they are.
        if (b == current_category_) continue;
        // Every page's buttons are tested in their own page's space, so the ones under the
        // finger on other pages are told apart by their opacity alone.
        if (!layout::hits(buttons_[b], end) || buttons_[b]->getOpacity() != kOnPage) continue;

        buttons_[current_category_]->stopAllActions();
        startPulse(buttons_[b], 0);
        // The old list must be sent away while current_category_ still names it.
        lists_[current_category_].sendAway();
        // Moved before the slider is set, because valueChangedCallback files a value under the
        // current category; with the old index it would overwrite the colour of the category being
        // left.
        current_category_ = b;
        // pickItem adds 1 to this, which gives 0, the number of no item, so the new list starts
        // without a selection.
        selected_index_ = -1;
        lists_[b].show();
        matchSliderTo(slider_, item_layers_[b]);
        slider_->setValue(MakeUpItemColor[b + 1]);
        return;
    }
}

void Makup_up::valueChangedCallback(Slider*, float value) {
    const int c = current_category_;
    colour_panel_->setScale(c == kEyeLiner ? 0.0f : 1.0f);
    // For the head accessory, c = 9, a value of 0.25 goes to MakeUpItemColor[10] and, through the
    // mirror, to DressUpItemColor[5]. Categories without a mirror write only the first.
    MakeUpItemColor[c + 1] = value;
    if (kCategories[c].dressUpMirror) *kCategories[c].dressUpMirror = value;
    setLayerHue(item_layers_[c], value);
}

void Makup_up::layer_opacity() {
    // Turns all the buttons off first and then the present page's on, so the result does not
    // depend on which page was shown before.
    for (int c = 0; c < kCategoryCount; ++c)
        buttons_[c]->setOpacity(kOffPage);
    for (int c = 0; c < kCategoryCount; ++c)
        if (kCategories[c].page == page_) buttons_[c]->setOpacity(kOnPage);
}

void Makup_up::next_View() {
    CommanBridge::getInstance()->showFullAd();
}
