/*
 * Runs the nail painting scene for hand or foot, with paint_ and side_ supplying the differences.
 * Building has two stages: init places the pictures and saves a capture of background and finger,
 * then set_Imgaes polls for that file, lays it over the nail as a mask and lets Images_Set build
 * the controls. After that, finger moves stamp dots onto a canvas attached to the nail, while
 * lifted fingers pick list items or switch category. Picked textures go straight into the side's
 * shared globals.
 */
#include "nails/Nail_Color.hpp"

#include "app/Layout.hpp"
#include "app/SceneFactory.hpp"
#include "nails/NailGlobals.hpp"
#include "nails/NailPicture.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/ClippingNode.hpp"
#include "platform/render/RenderTexture.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/storage/FileUtils.hpp"
#include "shell/SettingPanel.hpp"

using namespace lumi;

namespace {

constexpr float kSettingsPanelX = -300, kSettingsPanelY = 450;
constexpr Vec2 kCategoryButtonPlaces[Nail_Color::kCategories] = {
    {120, 190}, {384, 190}, {638, 147}};
constexpr const char* kListItems = "Nail_panel_%d_%d.png";
constexpr int32_t kItemsPerCategory = 10;
constexpr float kListItemX = 90;
// Opacity doubles as a flag here: onTouchesEnded accepts a category button only at exactly this
// value, so fading a button even slightly also disables it.
constexpr uint8_t kPickable = 255;

// Five draws in six; the sixth is the side's own line.
constexpr const char* kPraiseLines[] = {"i look so doffrents.mp3", "its amazing.mp3",
                                        "its beautiful.mp3", "its much better now.mp3", "wow.mp3"};

// With several fingers down, the last touch in the list counts. The list must not be empty, which
// each handler checks before calling.
Vec2 lastTouch(const std::vector<Touch*>& touches) {
    return touches.back()->getLocation();
}

}  // namespace

Scene* Nail_Color::createScene() {
    return sceneWith<Nail_Color>();
}

Nail_Color* Nail_Color::create() {
    return initialisedOrNull(new Nail_Color());
}

Scene* LegNail_Color::createScene() {
    return sceneWith<LegNail_Color>();
}

LegNail_Color* LegNail_Color::create() {
    return initialisedOrNull(new LegNail_Color());
}

Nail_Color::~Nail_Color() = default;

// --- Building ------------------------------------------------------------------------------

bool Nail_Color::init() {
    if (!Layer::init()) return false;
    // The slot number indexes isVisbal and nailTexture below, so a bad one is replaced in the
    // global itself before its first use.
    if (!isSlotNumber(*side_.whichNail)) {
        log("nails",
            "current slot " + std::to_string(*side_.whichNail) + " is not a nail; using 1");
        *side_.whichNail = 1;
    }
    // Remembered now because pickFromList overwrites the slot's texture number as soon as a
    // texture is tapped.
    opened_texture_ = side_.nailTexture[*side_.whichNail];

    touch_listener_ = addSceneTouchListener(this);

    bg_ = layout::addPicture(this, "nail_Bg.png", {384, 512}, 0);
    finger_ = layout::addPicture(this, paint_.fingerImage, {382, 372}, 0);

    const int32_t slot = *side_.whichNail;
    // A nail with a saved design starts from its sticker-free crop, since buildStickers loads the
    // slot's stickers separately and they would otherwise also be part of the picture.
    const std::string nailImage =
        side_.isVisbal[slot]
            ? savedPictureOrBlank(
                  FileUtils::instance().writablePathFor(photoMainFileName(paint_.side, slot)),
                  blankNailImage(side_))
            : blankNailImage(side_);
    nail_ = layout::addPicture(this, nailImage, paint_.nailPlace, 0);

    // Only the background and the finger are drawn into the capture. The nail is left out, so the
    // mask made from this picture carries no old nail paint around the hole.
    const Size bgSize = bg_->getContentSize();
    if (RenderTexture* capture = RenderTexture::create(int(bgSize.width), int(bgSize.height))) {
        capture->setPosition(layout::point(384, 512));
        capture->begin();
        capture->visitNode(bg_);
        capture->visitNode(finger_);
        capture->end();
        capture->saveToFile(side_.stickerToSave);
    }
    // The string is the key by which set_Imgaes unschedules itself, so both places must use the
    // same one.
    schedule([this](float dt) { set_Imgaes(dt); }, 0.1f, "set_Imgaes");
    scheduleUpdate();
    scheduleOnce([this](float) { AudioEngine::instance().playEffect(side_.welcome); }, 1.0f,
                 "welcome");
    return true;
}

// Called about every 0.1 s and adds up the elapsed time, so a missing file is given up on after
// roughly 50 calls, at 5 s. The controls are built in either case; without the file the scene just
// has no mask.
void Nail_Color::set_Imgaes(float dt) {
    const std::string path = FileUtils::instance().writablePathFor(side_.stickerToSave);
    const bool ready = FileUtils::instance().isFileExist(path);
    mask_wait_ += dt;
    if (!ready && mask_wait_ < kSaveTimeLimit) return;
    unschedule("set_Imgaes");
    if (ready) {
        // The capture has the same file name on each visit, so a texture cached earlier is dropped
        // before the mask asks for the picture.
        TextureCache::instance().removeTextureForKey(path);
        // Passing true makes the hole the nail's own shape: paint shows through it, and strokes
        // that run past the nail's edge are covered by the copied background.
        addChild(Mask_Sprite(blankNailImage(side_), path,
                             layout::point(paint_.nailPlace.x, paint_.nailPlace.y),
                             layout::point(384, 512), true),
                 0);
    } else {
        log("nails",
            std::string(side_.stickerToSave) + " was not written; painting without the nail mask");
    }
    Images_Set();
}

// The steps depend on each other, for example the item lists hang on the side panel and a picked
// texture needs the overlay and the particles. The ready flag comes last because the touch
// handlers use these nodes without null checks.
void Nail_Color::Images_Set() {
    buildCanvasAndOverlays();
    buildBrushAndBottomPanel();
    buildCategories();
    buildEffectsAndButtons();
    buildStickers();
    images_ready_ = true;
}

void Nail_Color::buildCanvasAndOverlays() {
    const Size nailSize = nail_->getContentSize();
    // The canvas has the nail's size and sits centred inside it as a child, so a point in nail
    // space is the same point on the canvas and onTouchesMoved needs no conversion. If creation
    // fails the pointer stays null and brush strokes are ignored.
    paint_canvas_ = RenderTexture::create(int(nailSize.width), int(nailSize.height));
    if (paint_canvas_) {
        paint_canvas_->setPosition(nailSize.width / 2, nailSize.height / 2);
        nail_->addChild(paint_canvas_, 1);
    }

    texture_overlay_ = layout::addPicture(
        this, textureImage(side_, side_.nailTexture[*side_.whichNail]), paint_.nailPlace, 0);
    nail_overlay_ = layout::addPicture(this, shapeOverlayImage(side_), paint_.nailPlace, 0);
}

void Nail_Color::buildBrushAndBottomPanel() {
    brush_ = Sprite::create("DOT.png");
    // Parked far out of view: this sprite is a template, and onTouchesMoved copies its texture,
    // colour and scale to the stamps it draws.
    brush_->setPosition(100000, 100000);
    addChild(brush_, 5);

    bottom_panel_ = Sprite::create("Nail_Down_Penal.png");
    bottom_panel_->setAnchorPoint({0.5f, 0});
    layout::place(bottom_panel_, {384, -50});
    addChild(bottom_panel_, 10);

    // Both setters do nothing without a brush, so they have to follow its creation. The starting
    // colour is palette row 1, as row 0 is not a colour item.
    setBrushScale(0.5f);
    setBrushColor(paletteColour(*paint_.palette, 1));
    paint_enabled_ = true;
}

void Nail_Color::buildCategories() {
    const float rx = layout::rx(), ry = layout::ry();
    button_layer_ = Layer::create();
    button_layer_->setPosition(0, 0);
    addChild(button_layer_, 90);
    category_row_ = Layer::create();
    layout::place(category_row_, {0, 1});
    category_row_->setGlobalZOrder(30);
    button_layer_->addChild(category_row_);

    side_panel_ = Sprite::create("makeup_side_panel.png");
    side_panel_->setFlippedX(false);
    layout::place(side_panel_, {1000, 550});
    addChild(side_panel_, 90);
    // The panel waits 0.8 s and slides for 0.6 s, so it rests at x 695 about 1.4 s after it is
    // built.
    side_panel_->runAction(
        Sequence::create(DelayTime::create(0.8f),
                         EaseBackIn::create(MoveTo::create(0.6f, layout::point(695, 550)))));

    // Categories count from 0 but their pictures from 1: k = 0 loads Botam_Nail_item_1.png and
    // builds its list with number 1.
    for (int k = 0; k < kCategories; ++k) {
        Sprite* button = Sprite::create(layout::format("Botam_Nail_item_%d.png", k + 1));
        button->setScale(rx, ry);
        button->setOpacity(254);
        button->setPosition(layout::point(kCategoryButtonPlaces[k].x, kCategoryButtonPlaces[k].y));
        category_row_->addChild(button);
        button->setOpacity(kPickable);
        category_buttons_[k] = button;
        item_lists_[k].build(side_panel_, kListItems, k + 1, kItemsPerCategory, kListItemX);
    }

    // The first category is opened directly and not through switchCategory, which would play the
    // tap sound, send a list away and turn touches off.
    category_ = kColourCategory;
    item_lists_[category_].show();
    category_buttons_[category_]->runAction(layout::pulseAfter(1.5f, layout::scale(), 1.1f));
}

void Nail_Color::buildEffectsAndButtons() {
    complete_particle_ = layout::completionBurst("ToolComplete.plist");
    addChild(complete_particle_, 0);

    hand_button_ = layout::addPicture(this, paint_.allNailsButton, {680, 965}, 10);
    finger_button_ = layout::addPicture(this, paint_.thisNailButton, {560, 965}, 10);

    settings_panel_ = SettingPanel::create();
    if (settings_panel_) {
        settings_panel_->setPosition(kSettingsPanelX, kSettingsPanelY);
        addChild(settings_panel_, 100);
    }
}

void Nail_Color::buildStickers() {
    addStikerModificationPanel();
    addStikerTouchListener();
    loadSlotStickers();
}

// The scale is relative to the layout scale, so 0.5 means half a design-size dot on any screen.
// Dots already on the canvas keep their size.
void Nail_Color::setBrushScale(float scale) {
    if (brush_) brush_->setScale(layout::scale() * scale);
}

void Nail_Color::setBrushColor(const Color3B& colour) {
    if (brush_) brush_->setColor(colour);
}

// --- Touches -------------------------------------------------------------------------------

void Nail_Color::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 location = lastTouch(touches);
    // The two points live in different spaces: began_point_ in the scene's, for buttons and the
    // tap test, and prev_point_ in the nail's, for the brush.
    began_point_ = convertToNodeSpace(location);
    prev_point_ = nail_->convertToNodeSpace(location);
    // The finishing buttons do not react until the controls exist, nor while the background runs
    // an action.
    if (!images_ready_ || bg_->getNumberOfRunningActions() != 0) return;
    // Mode 2 belongs to the button for all nails, mode 1 to the one for this nail.
    if (layout::hits(hand_button_, began_point_))
        finishWith(2, hand_button_);
    else if (layout::hits(finger_button_, began_point_))
        finishWith(1, finger_button_);
}

void Nail_Color::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    cur_point_ = nail_->convertToNodeSpace(lastTouch(touches));
    if (!paint_enabled_ || !paint_canvas_) return;
    // Dots come from the segment between two touch points, so a press without movement paints
    // nothing.
    const std::vector<Vec2> dots =
        brushStampPoints(prev_point_, cur_point_, nail_->getContentSize());
    if (!dots.empty()) {
        paint_canvas_->begin();
        // The previous batch is released only when a new one starts, so the stamps just visited
        // stay alive after this call returns.
        stamps_.clear();
        for (Vec2 dot : dots) {
            Sprite* stamp = Sprite::createWithTexture(brush_->getTexture());
            stamp->setColor(brush_->getColor());
            stamp->setScale(brush_->getScale());
            stamp->setPosition(dot);
            stamps_.emplace_back(stamp);
            paint_canvas_->visitNode(stamp);
        }
        paint_canvas_->end();
    }
    prev_point_ = cur_point_;
}

void Nail_Color::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || !images_ready_) return;
    const Vec2 location = lastTouch(touches);
    // Both points are compared in scene space. A tap inside the open list ends the handling here
    // even if it hit no item, so it cannot also reach a category button.
    if (layout::isTap(began_point_, convertToNodeSpace(location)) && pickFromList(location)) return;

    // The buttons are children of the row, so the hit test needs the point in the row's space.
    const Vec2 inRow = category_row_->convertToNodeSpace(location);
    for (int k = 0; k < kCategories; ++k) {
        Sprite* button = category_buttons_[k];
        // The open category is skipped; tapping it again would send its list away and show it
        // anew.
        if (k == category_ || button->getOpacity() != kPickable) continue;
        if (!layout::hits(button, inRow)) continue;
        switchCategory(k);
        return;
    }
}

// The result tells whether the tap fell inside the list, not whether something was picked. Items
// count from 1 and 0 means none, hence true for 0 and the index j - 1.
bool Nail_Color::pickFromList(Vec2 location) {
    const ItemList& list = item_lists_[category_];
    if (!list.contains(location)) return false;
    const int32_t j = list.itemAt(location);
    if (j == 0) return true;

    list.items[j - 1]->runAction(layout::pressBounce());
    selected_item_ = j;
    if (category_ == kColourCategory) {
        setBrushColor(paletteColour(*paint_.palette, j));
    } else if (category_ == kTextureCategory) {
        // Stored for the slot at once, before any save; opened_texture_ still holds the number the
        // scene started with.
        side_.nailTexture[*side_.whichNail] = j;
        AudioEngine::instance().playEffect("particle_sparkle.mp3");
        complete_particle_->setPosition(texture_overlay_->getPosition());
        complete_particle_->resetSystem();
        rendum_Sound();
        texture_overlay_->setTexture(textureImage(side_, j));
    } else {
        AudioEngine::instance().playEffect("tap button.mp3");
        addStiker(j, 1.0f);
    }
    return true;
}

void Nail_Color::switchCategory(int k) {
    AudioEngine::instance().playEffect("tap button.mp3");
    category_buttons_[category_]->stopAllActions();
    category_buttons_[k]->runAction(layout::pulse(layout::scale(), 0.9f));
    // Must run while category_ still names the old list; after the assignment it would send away
    // the list about to be shown.
    item_lists_[category_].sendAway();
    category_ = k;
    item_lists_[k].show();
    set_touch_off();
    // A pending call from an earlier switch is dropped, so touches stay off for the full 0.2 s
    // after this one.
    unschedule("set_touch_on");
    scheduleOnce([this](float dt) { set_touch_on(dt); }, 0.2f, "set_touch_on");
    resumePainting();
}

// Derived from the category and not simply set to true, so a finger moving in the texture or
// sticker category leaves no paint.
void Nail_Color::resumePainting() {
    paint_enabled_ = category_ == kColourCategory;
}

// Switches off the stage's shared dispatcher and not just this layer's listener, so each call
// needs a later set_touch_on.
void Nail_Color::set_touch_off() {
    Stage::instance().eventDispatcher().setEnabled(false);
}

void Nail_Color::set_touch_on(float) {
    Stage::instance().eventDispatcher().setEnabled(true);
}

// --- Sound and per-frame -------------------------------------------------------------------

void Nail_Color::rendum_Sound() {
    // The sixth draw is the side's own praise.
    const char* const lines[] = {kPraiseLines[0], kPraiseLines[1], kPraiseLines[2],
                                 kPraiseLines[3], kPraiseLines[4], side_.praise};
    praise_.praise(this, lines);
}

void Nail_Color::playSound(const std::string& file) {
    // Cuts off all effects still playing, so the new sound is heard alone.
    AudioEngine::instance().stopAllEffects();
    AudioEngine::instance().playEffect(file);
}

// A sticker or panel button still held when the scene goes never sees its lift; the lock it took
// must not outlive the scene.
void Nail_Color::onExit() {
    isAnyPopupOpen = 0;
    Layer::onExit();
}

// A vertical scale set on the running scene lasts only until this layer's next update. The scene
// comes from the stage and may be null.
void Nail_Color::update(float) {
    if (Scene* running = Stage::instance().getRunningScene()) running->setScaleY(1.0f);
}
