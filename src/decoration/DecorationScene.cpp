/*
 * Runs a decoration scene from a table: base pictures, five nails built from saved designs, and a
 * side panel of accessory lists. Building the scene schedules a capture of the bare picture to a
 * file; a poll waits for that file, then adds the mask and the nail sprites. A touch that begins
 * on a nail leads to the painting scene, one that begins on a category button switches the list,
 * and a tap that ends on an item picks it, with the effect applied half a second later. Picking a
 * new shape clears the designs and starts the poll again.
 */
#include "decoration/DecorationScene.hpp"

#include "app/Layout.hpp"
#include "app/SceneCatalogue.hpp"
#include "app/SceneFactory.hpp"
#include "nails/NailPicture.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/actions/Animation.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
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

constexpr const char* kTag = "decoration";
// Filled with the category, then the item: item 3 of category 2 gives Hand_main_item_2_3.png, for
// the hand and the foot alike.
constexpr const char* kFlyingCopy = "Hand_main_item_%d_%d.png";
constexpr float kListItemX = 80;

std::string writable(const std::string& name) {
    return FileUtils::instance().writablePathFor(name);
}

}  // namespace

bool DecorationScene::init() {
    if (!Layer::init()) return false;

    scheduleUpdate();
    for (int k = 0; k < kNailSlotCount; ++k)
        nail_tips_[k] = layout::point(table_.hintPlaces[k].x, table_.hintPlaces[k].y);

    // The painting scene has just rewritten the nail pictures under their old names.
    Stage::instance().purgeCachedData();
    TextureCache::instance().removeAllTextures();

    size_Change();
    touch_listener_ = addSceneTouchListener(this);

    // Sized up front, because the pictures are added in two passes but stored under their table
    // index.
    pictures_.assign(table_.pictures.size(), nullptr);
    for (size_t c = 0; c < table_.categories.size() && c < kMaxCategories; ++c)
        accessory_places_[c] =
            layout::point(table_.categories[c].place.x, table_.categories[c].place.y);
    for (size_t i = 0; i < table_.pictures.size(); ++i)
        if (!table_.pictures[i].afterCapture) addPicture(int(i));

    tap_hint_ = Sprite::create("TAP_HERE.png");
    tap_hint_->setScale(layout::rx(), layout::ry());
    layout::park(tap_hint_);
    addChild(tap_hint_, 10);

    // By the time this fires, the afterCapture pictures added below exist too; the captured flag
    // decides what is drawn into the file.
    scheduleOnce([this](float) { captureBarePicture(); }, kCaptureDelay, "captureBarePicture");
    for (size_t i = 0; i < table_.pictures.size(); ++i)
        if (table_.pictures[i].afterCapture) addPicture(int(i));

    buildPanel();

    complete_particle_ = layout::completionBurst("ToolComplete.plist");
    addChild(complete_particle_, 0);
    settings_panel_ = SettingPanel::addTo(this, 100);

    // Starts the poll that builds the nails; until it ends, the scene has no nail sprites.
    texture_Change();
    return true;
}

void DecorationScene::addPicture(int index) {
    const DecorationPicture& p = table_.pictures[size_t(index)];
    pictures_[size_t(index)] = layout::addPicture(this, picture(p), p.position, p.z);
}

// Draws the captured pictures into a texture the size of the background and saves it under the
// name set_Imgaes polls for. If the texture cannot be made, nothing is written here, and
// set_Imgaes either finds a file that is already there or runs into its time limit.
void DecorationScene::captureBarePicture() {
    Sprite* bg = pictures_[size_t(table_.background)];
    const Size size = bg->getContentSize();
    RenderTexture* capture = RenderTexture::create(int(size.width), int(size.height));
    if (!capture) {
        log(kTag, "no background to capture; the nails will be shown without the mask");
        return;
    }
    capture->setPosition(layout::point(384, 512));
    capture->begin();
    for (size_t i = 0; i < table_.pictures.size(); ++i)
        if (table_.pictures[i].captured && pictures_[i]) capture->visitNode(pictures_[i]);
    capture->end();
    capture->saveToFile(side_.bareMask);
}

void DecorationScene::buildPanel() {
    const float s = layout::scale();
    side_panel_ = layout::addPicture(this, "makeup_side_panel.png", {1500, 545}, 90);
    // The panel starts at x 1500, waits 0.8 seconds and slides to x 700, so it is in place 1.4
    // seconds after the scene is built.
    side_panel_->runAction(
        Sequence::create(DelayTime::create(0.8f),
                         EaseBackIn::create(MoveTo::create(0.6f, layout::point(700, 545)))));

    // The member arrays hold kMaxCategories entries, so a fifth category in the table would be
    // ignored rather than written past their end.
    const size_t count = std::min<size_t>(table_.categories.size(), kMaxCategories);
    for (size_t c = 0; c < count; ++c) {
        const DecorationCategory& cat = table_.categories[c];
        Sprite* button = Sprite::create(cat.button);
        button->setScale(layout::rx(), layout::ry());
        addChild(button, 11);
        category_buttons_[c] = button;
        item_lists_[c].build(side_panel_, cat.listPattern, int(c) + 1, cat.itemCount, kListItemX);
    }

    // Categories count from 1 while the arrays count from 0: category 2 uses item_lists_[1] and
    // category_buttons_[1].
    category_ = 1;
    if (count > 0) {
        item_lists_[0].show();
        category_buttons_[0]->runAction(layout::pulseAfter(1.5f, s, 1.1f));
    }
    for (size_t c = 0; c < count; ++c)
        category_buttons_[c]->setPosition(layout::point(table_.categories[c].buttonPosition.x,
                                                        table_.categories[c].buttonPosition.y));
}

// Puts the running scene's vertical scale back to 1 on every frame, undoing any change made since
// the last one.
void DecorationScene::update(float) {
    if (Scene* scene = Stage::instance().getRunningScene()) scene->setScaleY(1.0f);
}

// --- Touches ----------------------------------------------------------------------------------

void DecorationScene::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    Vec2 p = layout::lastTouchIn(this, touches);
    // Kept for pickItem, which compares it with the end of the touch to tell a tap from a drag.
    began_point_ = p;
    Sprite* bg = pictures_[size_t(table_.background)];
    // Nails do not react while the background runs an action. A touch that hits a nail ends here,
    // so it cannot switch the category as well.
    if (bg->getNumberOfRunningActions() == 0 && tapNail(p)) return;
    switchCategory(p);
}

void DecorationScene::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void DecorationScene::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    // The point is passed twice: in this layer's space for the tap test and the flying copy, and
    // in world space for the item list.
    pickItem(layout::lastTouchIn(this, touches), touches.back()->getLocation());
}

// Opens the painting scene for the first nail found under p and returns whether there was one. The
// nail's number is stored before the painting scene is created.
bool DecorationScene::tapNail(Vec2 p) {
    // Before Images_Set there are no nail pictures, so early touches find none.
    for (int k = 0; k < kNailSlotCount; ++k) {
        Sprite* photo = nail_photos_[k];
        if (!photo || !layout::hits(photo, p)) continue;

        // Turned off first, so that a second tap cannot start another scene change during the
        // fade.
        set_touch_off();
        *side_.whichNail = k + 1;
        scheduleOnce([this](float dt) { Loding_Screen(dt); }, 0.5f, "Loding_Screen");
        tap_hint_->stopAllActions();
        layout::park(tap_hint_);
        // Otherwise the timer would bring the hint back after it has been parked.
        unschedule("hint_Animation");
        const float sx = placement_.scaleX[k], sy = placement_.scaleY[k];
        // A small press effect: a nail with a table scale of 0.50 shrinks to 0.49 and returns to
        // 0.50, each multiplied by the layout factors.
        photo->runAction(Sequence::create(
            ScaleTo::create(0.2f, layout::rx() * (sx - 0.01f), layout::ry() * (sy - 0.01f)),
            ScaleTo::create(0.2f, layout::rx() * sx, layout::ry() * sy)));

        if (Scene* painting = createGameScene(table_.paintingScene)) {
            Stage::instance().replaceSceneWithFade(painting, 1.0f);
        } else {
            // Without a painting scene the player stays here, so the pending loading screen is
            // cancelled before its half second is up, and touches and the hint timer are restored.
            unschedule("Loding_Screen");
            set_touch_on();
            schedule([this](float dt) { hint_Animation(dt); }, 5.0f, "hint_Animation");
        }
        return true;
    }
    return false;
}

// Switches to the category whose button is under p. The first hit sets category_lock_, which makes
// the rest of the loop and any later touch do nothing until touch_true clears it half a second
// later.
void DecorationScene::switchCategory(Vec2 p) {
    const float s = layout::scale();
    for (int k = 1; k <= int(table_.categories.size()) && k <= kMaxCategories; ++k) {
        if (k == category_ || category_lock_) continue;
        if (!layout::hits(category_buttons_[k - 1], p)) continue;

        category_lock_ = true;
        // Also lets the same item number be picked in the new list, which pickItem would otherwise
        // refuse as a repeat.
        selected_item_ = 0;
        category_buttons_[category_ - 1]->stopAllActions();
        category_buttons_[k - 1]->runAction(layout::pulse(s, 0.9f));
        item_lists_[category_ - 1].sendAway();
        category_ = k;
        item_lists_[k - 1].show();
        scheduleOnce([this](float dt) { touch_true(dt); }, 0.5f, "touch_true");
    }
}

// Picks the item under a tap in the list now shown. Drags, taps outside the list, spots without an
// item (number 0) and the item already picked are ignored.
void DecorationScene::pickItem(Vec2 p, Vec2 world) {
    if (!layout::isTap(began_point_, p)) return;
    const ItemList& list = item_lists_[category_ - 1];
    if (!list.view || !list.contains(world)) return;
    const int32_t i = list.itemAt(world);
    if (i == 0 || i == selected_item_) return;

    list.items[i - 1]->runAction(layout::pressBounce());
    selected_item_ = i;
    // Category 1 changes without a flying copy. For the others the copy takes half a second to
    // reach its place, the same delay as item_move, so the sparkle starts as it arrives.
    if (category_ != 1) {
        Sprite* copy = Sprite::create(layout::format(kFlyingCopy, category_, i));
        copy->setPosition(p);
        addChild(copy, 10);
        copy->runAction(Sequence::create(MoveTo::create(0.5f, accessory_places_[category_ - 1]),
                                         MoveTo::create(0, layout::parkedPoint())));
    }
    // Restarts the delay: of two picks within half a second, only the second is applied.
    unschedule("item_move");
    scheduleOnce([this](float dt) { item_move(dt); }, 0.5f, "item_move");
}

// --- Scheduled work ---------------------------------------------------------------------------

void DecorationScene::touch_true(float) {
    category_lock_ = false;
}

void DecorationScene::item_move(float) {
    // A category switch since the pick leaves nothing picked in the category now shown.
    if (selected_item_ < 1) return;
    const DecorationCategory& cat = table_.categories[size_t(category_ - 1)];
    AudioEngine::instance().playEffect("particle_sparkle.mp3");
    complete_particle_->setPosition(accessory_places_[category_ - 1]);
    complete_particle_->resetSystem();

    // A new shape drops all five designs and their textures, then rebuilds the nails through the
    // poll, where Images_Set reads the placements of the new shape.
    if (cat.changesShape && side_.shape) {
        *side_.shape = selected_item_;
        // Called directly to show the overlay at once; it is removed when the poll ends, with or
        // without the capture.
        Loding_Screen(0);
        // These arrays are indexed by nail number, 1 to 5, while the scene's own sprite arrays run
        // from 0 to 4.
        for (int k = 1; k <= kNailSlotCount; ++k) {
            side_.nailTexture[k] = 0;
            side_.isVisbal[k] = false;
        }
        texture_Change();
    }
    for (int index : cat.changedPictures) {
        if (index < 0) continue;
        const DecorationPicture& p = table_.pictures[size_t(index)];
        // The number must be stored before picture(p) builds the name from it: picking item 4 sets
        // the global to 4, and the pattern is then formatted with 4.
        if (p.number) *p.number = selected_item_;
        pictures_[size_t(index)]->setTexture(picture(p));
    }
}

// Starts waiting for the capture file. The old mask goes first, since set_Imgaes adds a new one
// under the same tag. The capture itself is scheduled only in init, so a shape change uses the
// same file again.
void DecorationScene::texture_Change() {
    if (getChildByTag(kMaskTag)) removeChildByTag(kMaskTag);
    capture_wait_ = 0;
    schedule([this](float dt) { set_Imgaes(dt); }, 0.1f, "set_Imgaes");
}

void DecorationScene::set_Imgaes(float dt) {
    const std::string capture = writable(side_.bareMask);
    if (!FileUtils::instance().isFileExist(capture)) {
        capture_wait_ += dt;
        // The tolerance covers float rounding: twenty steps of 0.1 can add up to slightly less
        // than 2.0, which would cost one more poll.
        if (capture_wait_ >= kCaptureTimeLimit - 1e-4f) giveUpOnCapture();
        return;
    }
    // Must stop here, or the next tick would add a second mask.
    unschedule("set_Imgaes");
    const DecorationPicture& overlay = table_.pictures[size_t(table_.nailsOverlay)];
    // The mask sits at z 2, above the nail sprites that Images_Set adds at z 0. The point 384, 512
    // repeats the one captureBarePicture gives the capture.
    addChild(Mask_Sprite(picture(overlay), capture,
                         layout::point(overlay.position.x, overlay.position.y),
                         layout::point(384, 512), true),
             2, kMaskTag);
    Images_Set();
    loading_.remove();
}

void DecorationScene::giveUpOnCapture() {
    logf(kTag, "%s was never written; the nails are shown without the mask", side_.bareMask);
    unschedule("set_Imgaes");
    Images_Set();
    loading_.remove();
    set_touch_on();
}

// Rebuilds three sprites for each nail: the design, the shape overlay and the texture. It can run
// again after a shape change because each old sprite is removed before its slot is refilled.
void DecorationScene::Images_Set() {
    size_Change();
    // All five nails show the texture of the current nail, not one of their own.
    const std::string texture = textureImage(side_, textureOfCurrentNail());
    const std::string blank = blankNailImage(side_);
    for (int k = 0; k < kNailSlotCount; ++k) {
        // Slots count from 1: nail_images_[2] comes from slot 3, and is the blank nail when
        // isVisbal[3] is false.
        nail_images_[k] =
            side_.isVisbal[k + 1]
                ? savedPictureOrBlank(writable(formatSlotName(side_.photo, k + 1)), blank)
                : blank;
        auto place = [&](Sprite*& slot, const std::string& image) {
            if (slot) slot->removeFromParent();
            // slot refers to the member array's entry, so tapNail and the next rebuild find the
            // new sprite.
            slot = Sprite::create(image);
            slot->setScale(layout::rx() * placement_.scaleX[k],
                           layout::ry() * placement_.scaleY[k]);
            slot->setPosition(placement_.place[k]);
            slot->setRotation(placement_.rotation[k]);
            addChild(slot, 0);
        };
        place(nail_photos_[k], nail_images_[k]);
        place(nail_overlays_[k], shapeOverlayImage(side_));
        place(nail_textures_[k], texture);
    }
    schedule([this](float dt) { hint_Animation(dt); }, 5.0f, "hint_Animation");
}

// Jumps the hint to a random nail, blinks it for five seconds and parks it. The timer has the same
// five-second period, so a longer blink would overlap the next hint.
void DecorationScene::hint_Animation(float) {
    const int r = Random::instance().rangeInt(0, kNailSlotCount - 1);
    tap_hint_->runAction(Sequence::create({MoveTo::create(0, nail_tips_[r]), Blink::create(5, 5),
                                           MoveTo::create(0, layout::parkedPoint())}));
}

void DecorationScene::Loding_Screen(float) {
    loading_.show(this);
}

void DecorationScene::set_touch_off() {
    Stage::instance().eventDispatcher().setEnabled(false);
}

void DecorationScene::set_touch_on() {
    Stage::instance().eventDispatcher().setEnabled(true);
}

// --- Nail table and names ---------------------------------------------------------------------

void DecorationScene::size_Change() {
    // With no rows, the index below would wrap around; placement_ is left as it is.
    if (table_.placements.empty()) return;
    const size_t shape = size_t(currentShape(side_));
    // Shapes count from 1, and a shape past the last row takes the last row: with eight rows,
    // shape 3 reads row 2 and shape 9 reads row 7.
    const NailPlacement& row = table_.placements[std::min(shape, table_.placements.size()) - 1];
    for (int k = 0; k < kNailSlotCount; ++k) {
        // Places are converted to layout points here, but scales stay as in the table and are
        // multiplied by the layout factors where they are used.
        placement_.place[k] = layout::point(row.place[k].x, row.place[k].y);
        placement_.scaleX[k] = row.scaleX[k];
        placement_.scaleY[k] = row.scaleY[k];
        placement_.rotation[k] = row.rotation[k];
    }
}

std::string DecorationScene::picture(const DecorationPicture& p) const {
    return p.number ? layout::format(p.pattern, *p.number) : std::string(p.pattern);
}

int32_t DecorationScene::textureOfCurrentNail() const {
    int32_t which = *side_.whichNail;
    // Keeps a number outside the slots from indexing past nailTexture.
    if (!isSlotNumber(which)) {
        logf(kTag, "current nail %d is not a slot; nail 1 is used", which);
        which = 1;
    }
    return side_.nailTexture[which];
}
