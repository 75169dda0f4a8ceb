#include "nails/Nail_Color.hpp"

#include <cmath>

#include "app/Layout.hpp"
#include "app/SceneFactory.hpp"
#include "nails/NailGlobals.hpp"
#include "nails/NailPicture.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/Touch.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/ClippingNode.hpp"
#include "platform/render/RenderTexture.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/ui/ScrollView.hpp"
#include "shell/SettingPanel.hpp"

using namespace lumi;

namespace {

constexpr float kSettingsPanelX = -300, kSettingsPanelY = 450;
constexpr Vec2 kCategoryButtonPlaces[Nail_Color::kCategories] = {
    {120, 190}, {384, 190}, {638, 147}};
constexpr Size kListView{140, 620};
constexpr Vec2 kListShown{10, 60};
constexpr Vec2 kListParked{760, 60};
constexpr Vec2 kListLeaving{800, 60};
constexpr float kListGap = 40;
constexpr float kTapSlop = 10;
constexpr uint8_t kPickable = 255;

constexpr const char* kPraiseLines[] = {"i look so doffrents.mp3", "its amazing.mp3",
                                        "its beautiful.mp3", "its much better now.mp3", "wow.mp3"};

Vec2 lastTouch(const std::vector<Touch*>& touches) {
    return touches.back()->getLocation();
}

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The top end of a list in view: the container's top edge at the view's top edge.
Vec2 topEndOffset(const ScrollView* list) {
    return {0, list->getViewSize().height - list->getContainer()->getContentSize().height};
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

// --- Side table ----------------------------------------------------------------------------

int32_t& Nail_Color::whichNail() const {
    return *nailSide(side_.slots).whichNail;
}

int32_t& Nail_Color::nailTexture(int32_t slot) const {
    return nailSide(side_.slots).nailTexture[slot];
}

bool& Nail_Color::isVisbal(int32_t slot) const {
    return nailSide(side_.slots).isVisbal[slot];
}

std::string Nail_Color::blankNailImage() const {
    return side_.byShape ? layout::format(side_.blankNail, Nail_int) : side_.blankNail;
}

std::string Nail_Color::textureOverlayImage(int32_t texture) const {
    return side_.byShape ? layout::format(side_.textureOverlay, Nail_int, texture)
                         : layout::format(side_.textureOverlay, texture);
}

Vec2 Nail_Color::cropAnchor() const {
    return side_.byShape ? crop_anchor[Nail_int >= 1 && Nail_int <= 8 ? Nail_int : 8]
                         : crop_anchor[1];
}

// --- Building ------------------------------------------------------------------------------

bool Nail_Color::init() {
    if (!Layer::init()) return false;
    if (!isSlotNumber(whichNail())) {
        log("nails", "current slot " + std::to_string(whichNail()) + " is not a nail; using 1");
        whichNail() = 1;
    }
    if (side_.byShape && (Nail_int < 1 || Nail_int > 8)) {
        log("nails", "nail shape " + std::to_string(Nail_int) + " is unknown; using 8");
        Nail_int = 8;
    }
    const float rx = layout::rx(), ry = layout::ry();

    touch_listener = addSceneTouchListener(this);

    bg = Sprite::create("nail_Bg.png");
    bg->setPosition(layout::point(384, 512));
    bg->setScale(rx, ry);
    addChild(bg, 0);

    finger = Sprite::create(side_.fingerImage);
    finger->setPosition(layout::point(382, 372));
    finger->setScale(rx, ry);
    addChild(finger, 0);

    const int32_t slot = whichNail();
    const std::string nailImage =
        isVisbal(slot)
            ? savedPictureOrBlank(
                  FileUtils::instance().writablePathFor(photoMainFileName(side_.slots, slot)),
                  blankNailImage())
            : blankNailImage();
    nail = Sprite::create(nailImage);
    nail->setPosition(layout::point(side_.nailPlace.x, side_.nailPlace.y));
    nail->setScale(rx, ry);
    addChild(nail, 0);

    const Size bgSize = bg->getContentSize();
    if (RenderTexture* capture = RenderTexture::create(int(bgSize.width), int(bgSize.height))) {
        capture->setPosition(layout::point(384, 512));
        capture->begin();
        capture->visitNode(bg);
        capture->visitNode(finger);
        capture->end();
        capture->saveToFile(nailSide(side_.slots).stickerToSave);
    }
    schedule([this](float dt) { set_Imgaes(dt); }, 0.1f, "set_Imgaes");
    scheduleUpdate();

    for (int shape = 1; shape <= 8; ++shape)
        crop_anchor[shape] = {kHandCropAnchorX, kHandCropAnchorY[shape]};
    if (!side_.byShape) crop_anchor[1] = kFootCropAnchor;
    return true;
}

void Nail_Color::set_Imgaes(float dt) {
    const std::string capture = nailSide(side_.slots).stickerToSave;
    const std::string path = FileUtils::instance().writablePathFor(capture);
    const bool ready = FileUtils::instance().isFileExist(path);
    mask_wait += dt;
    if (!ready && mask_wait < kSaveTimeLimit) return;
    unschedule("set_Imgaes");
    if (ready) {
        TextureCache::instance().removeTextureForKey(path);
        Mask_Sprite(blankNailImage(), path, side_.nailPlace, {384, 512}, true);
    } else {
        log("nails", capture + " was not written; painting without the nail mask");
    }
    Images_Set();
}

void Nail_Color::Mask_Sprite(const std::string& mask_image, const std::string& picture_file,
                             Vec2 mask_pos, Vec2 picture_pos, bool inverted) {
    const float rx = layout::rx(), ry = layout::ry();
    Sprite* picture = Sprite::create(picture_file);
    picture->setAnchorPoint({0, 0});
    picture->setScale(rx, ry);

    ClippingNode* outer = ClippingNode::create(picture);
    const Size size = picture->getContentSize();
    outer->setContentSize({size.width * rx, size.height * ry});
    outer->setAnchorPoint({0.5f, 0.5f});
    outer->setPosition(layout::point(picture_pos.x, picture_pos.y));

    Node* stencil = Node::create();
    ClippingNode* inner = ClippingNode::create(stencil);
    inner->setInverted(inverted);
    inner->setAlphaThreshold(0.05f);
    inner->addChild(picture);
    inner->addChild(Node::create());

    Sprite* mask = Sprite::create(mask_image);
    mask->setScale(rx, ry);
    mask->setPosition(layout::point(mask_pos.x, mask_pos.y));
    mask->setRotation(0);
    stencil->addChild(mask);

    outer->addChild(inner);
    addChild(outer, 0);
}

void Nail_Color::Images_Set() {
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    const Size nailSize = nail->getContentSize();

    paint_canvas = RenderTexture::create(int(nailSize.width), int(nailSize.height));
    if (paint_canvas) {
        paint_canvas->setPosition(nailSize.width / 2, nailSize.height / 2);
        nail->addChild(paint_canvas, 1);
    }

    const Vec2 nailPlace = layout::point(side_.nailPlace.x, side_.nailPlace.y);
    texture_overlay = Sprite::create(textureOverlayImage(nailTexture(whichNail())));
    texture_overlay->setPosition(nailPlace);
    texture_overlay->setScale(rx, ry);
    addChild(texture_overlay, 0);
    nail_overlay = Sprite::create(side_.byShape ? layout::format(side_.nailOverlay, Nail_int)
                                                : std::string(side_.nailOverlay));
    nail_overlay->setPosition(nailPlace);
    nail_overlay->setScale(rx, ry);
    addChild(nail_overlay, 0);

    brush = Sprite::create("DOT.png");
    brush->setPosition(100000, 100000);
    addChild(brush, 5);

    bottom_panel = Sprite::create("Nail_Down_Penal.png");
    bottom_panel->setAnchorPoint({0.5f, 0});
    bottom_panel->setPosition(layout::point(384, -50));
    bottom_panel->setScale(rx, ry);
    addChild(bottom_panel, 10);

    setBrushScale(0.5f);
    setBrushColor(paletteColour(*side_.palette, 1));
    paint_enabled = true;

    button_layer = Layer::create();
    button_layer->setPosition(0, 0);
    addChild(button_layer, 90);
    category_row = Layer::create();
    category_row->setPosition(layout::point(0, 1));
    category_row->setScale(rx, ry);
    category_row->setGlobalZOrder(30);
    button_layer->addChild(category_row);

    side_panel = Sprite::create("makeup_side_panel.png");
    side_panel->setFlippedX(false);
    side_panel->setPosition(layout::point(1000, 550));
    side_panel->setScale(rx, ry);
    addChild(side_panel, 90);
    side_panel->runAction(
        Sequence::create(DelayTime::create(0.8f),
                         EaseBackIn::create(MoveTo::create(0.6f, layout::point(695, 550)))));

    for (int k = 0; k < kCategories; ++k) {
        item_counts[k] = 10;
        Sprite* button = Sprite::create(layout::format("Botam_Nail_item_%d.png", k + 1));
        button->setScale(rx, ry);
        button->setOpacity(254);
        button->setPosition(layout::point(kCategoryButtonPlaces[k].x, kCategoryButtonPlaces[k].y));
        category_row->addChild(button);
        button->setOpacity(kPickable);
        category_buttons[k] = button;
        buildItemList(k);
    }

    category = 0;
    showList(0);
    category_buttons[0]->runAction(Sequence::create(
        DelayTime::create(1.5f), static_cast<FiniteTimeAction*>(layout::pulse(s, 1.1f))));

    complete_particle = ParticleSystem::create("ToolComplete.plist");
    complete_particle->stopSystem();
    complete_particle->setGlobalZOrder(2000);
    complete_particle->setPosition(layout::point(384, 512));
    complete_particle->setScale(s);
    addChild(complete_particle, 0);

    hand_button = Sprite::create(side_.allNailsButton);
    hand_button->setPosition(layout::point(680, 965));
    hand_button->setScale(rx, ry);
    addChild(hand_button, 10);
    finger_button = Sprite::create(side_.thisNailButton);
    finger_button->setPosition(layout::point(560, 965));
    finger_button->setScale(rx, ry);
    addChild(finger_button, 10);

    settings_panel = SettingPanel::create();
    if (settings_panel) {
        settings_panel->setPosition(kSettingsPanelX, kSettingsPanelY);
        addChild(settings_panel, 100);
    }

    addStikerModificationPanel();
    addStikerTouchListener();
    loadSlotStickers();
    images_ready = true;
}

void Nail_Color::buildItemList(int k) {
    const float s = layout::scale();
    ScrollView* list = ScrollView::create(kListView);
    list->setDirection(ScrollView::Direction::Vertical);
    list->setScale(s);
    list->setPosition(kListParked);
    side_panel->addChild(list);

    float acc = 0, width = 0;
    for (int j = 1; j <= item_counts[k]; ++j) {
        Sprite* item = Sprite::create(layout::format("Nail_panel_%d_%d.png", k + 1, j));
        const Size size = item->getContentSize();
        if (j == 1) width = size.width;
        item->setPosition(90, acc + size.height / 2);
        list->addChild(item);
        items[k][j - 1] = item;
        acc += size.height + kListGap;
    }
    list->setContentSize({width, acc});
    list->setContentOffset(topEndOffset(list));
    item_lists[k] = list;
}

void Nail_Color::showList(int k) {
    ScrollView* list = item_lists[k];
    list->setContentOffset(topEndOffset(list));
    list->setContentOffsetInDuration({0, 0}, 2.0f);
    list->setPosition(kListShown);
}

void Nail_Color::setBrushScale(float scale) {
    if (brush) brush->setScale(layout::scale() * scale);
}

void Nail_Color::setBrushColor(const Color3B& colour) {
    if (brush) brush->setColor(colour);
}

// --- Touches -------------------------------------------------------------------------------

void Nail_Color::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 location = lastTouch(touches);
    began_point = convertToNodeSpace(location);
    prev_point = nail->convertToNodeSpace(location);
    if (!images_ready || bg->getNumberOfRunningActions() != 0) return;
    if (hand_button->getBoundingBox().containsPoint(began_point))
        finishWith(2, hand_button);
    else if (finger_button->getBoundingBox().containsPoint(began_point))
        finishWith(1, finger_button);
}

void Nail_Color::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    cur_point = nail->convertToNodeSpace(lastTouch(touches));
    if (!paint_enabled || !paint_canvas) return;
    const std::vector<Vec2> dots = brushStampPoints(prev_point, cur_point, nail->getContentSize());
    if (!dots.empty()) {
        paint_canvas->begin();
        stamps.clear();
        for (Vec2 dot : dots) {
            Sprite* stamp = Sprite::createWithTexture(brush->getTexture());
            stamp->setColor(brush->getColor());
            stamp->setScale(brush->getScale());
            stamp->setPosition(dot);
            stamps.emplace_back(stamp);
            paint_canvas->visitNode(stamp);
        }
        paint_canvas->end();
    }
    prev_point = cur_point;
}

void Nail_Color::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || !images_ready) return;
    const Vec2 location = lastTouch(touches);
    const Vec2 p = convertToNodeSpace(location);
    if (distance(began_point, p) < kTapSlop && pickFromList(location)) return;

    const Vec2 inRow = category_row->convertToNodeSpace(location);
    for (int k = 0; k < kCategories; ++k) {
        Sprite* button = category_buttons[k];
        if (k == category || button->getOpacity() != kPickable) continue;
        if (!button->getBoundingBox().containsPoint(inRow)) continue;
        switchCategory(k);
        return;
    }
}

bool Nail_Color::pickFromList(Vec2 location) {
    ScrollView* list = item_lists[category];
    const Vec2 inPanel = side_panel->convertToNodeSpace(location);
    const Rect view{list->getPosition(), kListView};
    if (!view.containsPoint(inPanel)) return false;

    const Vec2 q = list->convertToNodeSpace(location) - list->getContentOffset();
    for (int j = 1; j <= item_counts[category]; ++j) {
        Sprite* item = items[category][j - 1];
        if (!item || !item->getBoundingBox().containsPoint(q)) continue;
        item->runAction(layout::pressBounce());
        selected_item = j;
        if (category == 0) {
            setBrushColor(paletteColour(*side_.palette, j));
        } else if (category == 1) {
            nailTexture(whichNail()) = j;
            AudioEngine::instance().playEffect("particle_sparkle.mp3");
            complete_particle->setPosition(texture_overlay->getPosition());
            complete_particle->resetSystem();
            rendum_Sound();
            texture_overlay->setTexture(textureOverlayImage(j));
        } else {
            AudioEngine::instance().playEffect("tap button.mp3");
            addStiker(j, 1.0f);
        }
    }
    return true;
}

void Nail_Color::switchCategory(int k) {
    AudioEngine::instance().playEffect("tap button.mp3");
    category_buttons[category]->stopAllActions();
    category_buttons[k]->runAction(layout::pulse(layout::scale(), 0.9f));
    item_lists[category]->setPosition(kListLeaving);
    category = k;
    showList(k);
    set_touch_off();
    unschedule("set_touch_on");
    scheduleOnce([this](float dt) { set_touch_on(dt); }, 0.2f, "set_touch_on");
    resumePainting();
}

void Nail_Color::resumePainting() {
    paint_enabled = category == kColourCategory;
}

void Nail_Color::set_touch_off() {
    Stage::instance().eventDispatcher().setEnabled(false);
}

void Nail_Color::set_touch_on(float) {
    Stage::instance().eventDispatcher().setEnabled(true);
}

// --- Sound and per-frame -------------------------------------------------------------------

void Nail_Color::rendum_Sound() {
    if (voice_busy) return;
    voice_busy = true;
    scheduleOnce([this](float dt) { sound_true(dt); }, 5.0f, "sound_true");
    const uint32_t r = Random::instance().next32() % 6;
    if (r < 5) AudioEngine::instance().playEffect(kPraiseLines[r]);
}

void Nail_Color::sound_true(float) {
    voice_busy = false;
}

void Nail_Color::playSound(const std::string& file) {
    AudioEngine::instance().stopAllEffects();
    AudioEngine::instance().playEffect(file);
}

// A sticker or panel button still held when the scene goes never sees its lift; the lock it took
// must not outlive the scene.
void Nail_Color::onExit() {
    isAnyPopupOpen = 0;
    Layer::onExit();
}

void Nail_Color::update(float) {
    if (Scene* running = Stage::instance().getRunningScene()) running->setScaleY(1.0f);
}
