/*
 * Puts stickers on the scene, lets the player drag them and changes the picked one through a
 * sliding panel. Stickers carry the tags from kStickerTagBase + 1 to last_tag_ without gaps, so
 * their number is a subtraction and the capture code can walk the range. Touching a sticker stores
 * its tag in selected_tag_, and the panel buttons act on the sticker that has that tag. Stickers
 * and buttons share the lock isAnyPopupOpen: a press is accepted only while it is 0, and the end
 * or cancel of that press clears it.
 */
#include "app/Layout.hpp"
#include "nails/Nail_Color.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/Touch.hpp"
#include "shell/SettingPanel.hpp"

using namespace lumi;

namespace {

constexpr int32_t kLocked = 100;
constexpr int kStickerZ = 100;
constexpr int kPanelZ = 150;
constexpr int kButtonZ = 10;
constexpr Vec2 kPanelOut{-500, 580};
constexpr Vec2 kPanelEntry{-500, 650};
constexpr Vec2 kPanelIn{85, 580};
// Divides the panel's resting x of -500 from its open x of 85, so a touch on another sticker does
// not slide an open panel in again.
constexpr float kPanelOutOfViewX = -100;

enum ButtonTag : int {
    kDelete = 101,
    kTurnLeft = 102,
    kTurnRight = 103,
    kGrow = 104,
    kShrink = 105
};

struct PanelButton {
    const char* image;
    int tag;
    float heightFraction;
};
constexpr PanelButton kPanelButtons[] = {
    {"Sticker_Delete.png", kDelete, 0.88f},
    {"Sticker_Rotation_Left.png", kTurnLeft, 0.73f},
    {"Sticker_plus.png", kGrow, 0.57f},
    {"Sticker_minus.png", kShrink, 0.29f},
    {"Sticker_Rotation_Right.png", kTurnRight, 0.13f},
};
// Midway between the grow button at 0.57 and the shrink button at 0.29.
constexpr float kPreviewHeightFraction = 0.43f;

}  // namespace

void Nail_Color::addStikerTouchListener() {
    sticker_listener_ = EventListenerTouchOneByOne::create();
    // Other listeners still see the touch, so where stickers overlap it is the lock that stops one
    // touch from picking two.
    sticker_listener_->setSwallowTouches(false);
}

// Every sticker gets its own copy of the prototype, bound to that sticker.
void Nail_Color::attachStickerListener(Sprite* sticker) {
    if (!sticker_listener_) addStikerTouchListener();
    EventListenerTouchOneByOne* copy = sticker_listener_->clone();
    copy->onTouchBegan = [this, sticker](Touch* t, Event*) {
        return stickerTouchBegan(sticker, t);
    };
    copy->onTouchMoved = [this, sticker](Touch* t, Event*) { stickerTouchMoved(sticker, t); };
    copy->onTouchEnded = [this, sticker](Touch* t, Event*) { stickerTouchEnded(sticker, t); };
    // Assigned after onTouchEnded, whose handler it copies. A cancelled touch must release the
    // lock as well, or no sticker or button could be pressed again.
    copy->onTouchCancelled = copy->onTouchEnded;
    Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(copy, sticker);
}

void Nail_Color::addStiker(int item, float scale) {
    if (last_tag_ - kStickerTagBase >= int32_t(kMaxSlotStickers)) return;
    ++last_tag_;
    // Logged by the call that fills the last place; further calls return above without logging.
    if (last_tag_ - kStickerTagBase == int32_t(kMaxSlotStickers))
        logf("nails", "%zu stickers, the most a design holds; no more are added", kMaxSlotStickers);
    Sprite* sticker = Sprite::create(layout::format(kStickerImagePattern, item));
    const int32_t a = Random::instance().rangeInt(300, 400);
    const int32_t b = Random::instance().rangeInt(375, 870);
    sticker->setPosition(layout::point(float(a), float(b)));
    sticker->setScale(layout::scale() * scale);
    addChild(sticker, kStickerZ, last_tag_);
    attachStickerListener(sticker);
}

// Restarts the tags at the base but removes no sticker, so it has to run before any is on the
// scene; otherwise two sprites would share a tag.
void Nail_Color::loadSlotStickers() {
    selected_tag_ = 0;
    last_tag_ = kStickerTagBase;
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    // The leading :: selects the free function; without it the name would mean this method, which
    // takes no arguments.
    for (const StickerRecord& record : ::loadSlotStickers(paint_.side, *side_.whichNail)) {
        ++last_tag_;
        Sprite* sticker = Sprite::create(record.name);
        // Records hold design units: with rx = 2, a stored x of 300 is placed at 600.
        sticker->setPosition(record.x * rx, record.y * ry);
        sticker->setScale(s * record.scale);
        sticker->setRotation(record.rotation);
        addChild(sticker, kStickerZ, last_tag_);
        attachStickerListener(sticker);
    }
}

// Null when nothing is selected. Tags begin one above the base, so both 0 and the base itself mean
// no sticker.
Sprite* Nail_Color::selectedSticker() const {
    if (selected_tag_ <= kStickerTagBase) return nullptr;
    return dynamic_cast<Sprite*>(getChildByTag(selected_tag_));
}

bool Nail_Color::stickerTouchBegan(Sprite* sticker, Touch* touch) {
    if (!layout::touchHits(sticker, touch) || isAnyPopupOpen != 0) return false;
    paint_enabled_ = false;
    if (settings_panel_) settings_panel_->hidePanel();
    playSound("tap_button.mp3");
    selected_tag_ = sticker->getTag();
    // Stickers are added with this same z, so the call can only change the place among equals.
    reorderChild(sticker, kStickerZ);
    sticker_preview_->setTexture(sticker->getFileName());
    isAnyPopupOpen = kLocked;
    if (sticker_panel_->getPositionX() < layout::rx() * kPanelOutOfViewX) {
        // Ends a slide-out that may still be running and would work against the slide-in.
        sticker_panel_->stopAllActions();
        sticker_panel_->setPosition(layout::point(kPanelEntry.x, kPanelEntry.y));
        sticker_panel_->runAction(MoveTo::create(0.1f, layout::point(kPanelIn.x, kPanelIn.y)));
    }
    return true;
}

void Nail_Color::stickerTouchMoved(Sprite* sticker, Touch* touch) {
    // The position follows the finger alone, not the spot where the sticker was gripped, so the
    // first move may make it jump.
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    sticker->setPosition(stickerDragPosition(p, layout::rx(), layout::ry()));
}

// Releases what stickerTouchBegan took but keeps the selection and the panel, so the sticker can
// be edited after the finger lifts.
void Nail_Color::stickerTouchEnded(Sprite*, Touch*) {
    if (settings_panel_) settings_panel_->showPanel();
    isAnyPopupOpen = 0;
    resumePainting();
}

// Has to run before the first sticker touch, because stickerTouchBegan uses the panel and the
// preview directly.
void Nail_Color::addStikerModificationPanel() {
    panel_listener_ = EventListenerTouchOneByOne::create();
    panel_listener_->setSwallowTouches(false);

    sticker_panel_ = Sprite::create("Sticker_Buttonpanel.png");
    sticker_panel_->setScale(layout::scale() * 1.35f);
    sticker_panel_->setPosition(layout::point(kPanelOut.x, kPanelOut.y));
    addChild(sticker_panel_, kPanelZ);

    // Children are placed in the panel's own unscaled units, and the panel's scale then applies to
    // them too. On a panel 400 high, 0.88 puts the delete button at 352.
    const Size panel = sticker_panel_->getContentSize();
    bool first = true;
    for (const PanelButton& entry : kPanelButtons) {
        Sprite* button = Sprite::create(entry.image);
        button->setPosition(panel.width / 2, entry.heightFraction * panel.height);
        sticker_panel_->addChild(button, kButtonZ, entry.tag);
        // The delete button takes the listener itself, every other button a copy of it.
        EventListenerTouchOneByOne* listener =
            first ? panel_listener_.get() : panel_listener_->clone();
        first = false;
        listener->onTouchBegan = [this, button](Touch* t, Event*) {
            return buttonTouchBegan(button, t);
        };
        listener->onTouchEnded = [this, button](Touch* t, Event*) { buttonTouchEnded(button, t); };
        listener->onTouchCancelled = listener->onTouchEnded;
        Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                   button);
    }

    sticker_preview_ = Sprite::create(layout::format(kStickerImagePattern, 1));
    sticker_preview_->setScale(0.45f);
    sticker_preview_->setPosition(panel.width / 2, kPreviewHeightFraction * panel.height);
    sticker_panel_->addChild(sticker_preview_, kButtonZ);
}

bool Nail_Color::buttonTouchBegan(Sprite* button, Touch* touch) {
    if (!layout::touchHits(button, touch) || isAnyPopupOpen != 0) return false;
    isAnyPopupOpen = kLocked;
    button->setScale(0.9f);
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    Sprite* sticker = selectedSticker();
    // Without a selection the press still counts, so that its end restores the button's size and
    // frees the lock.
    if (!sticker) return true;

    switch (button->getTag()) {
        case kDelete: {
            playSound("tap_delete.mp3");
            removeChild(sticker);
            // The newest sticker takes over the freed tag to keep the range without gaps. With
            // four stickers and the second deleted, base + 4 becomes base + 2 and last_tag_ drops
            // to base + 3. Otherwise the next addStiker would give out a tag still in use.
            if (last_tag_ != selected_tag_)
                if (Node* newest = getChildByTag(last_tag_)) newest->setTag(selected_tag_);
            --last_tag_;
            selected_tag_ = 0;
            resumePainting();
            sticker_panel_->runAction(
                MoveTo::create(0.1f, layout::point(kPanelOut.x, kPanelOut.y)));
            break;
        }
        case kTurnLeft:
        case kTurnRight: {
            const float direction = button->getTag() == kTurnLeft ? -1.0f : 1.0f;
            playSound("tap_other.mp3");
            // The step of 2 degrees at once makes even a short tap count; holding then turns 100
            // degrees a second.
            sticker->setRotation(sticker->getRotation() + 2 * direction);
            sticker->runAction(RepeatForever::create(RotateBy::create(0.1f, 10 * direction)));
            break;
        }
        case kGrow: {
            const float limit = stickerMaxScale(rx, ry);
            // ScaleTo heads for the limit from either side, so without this test a sticker above
            // it would shrink on the grow button.
            if (sticker->getScale() < limit) {
                playSound("tap_other.mp3");
                sticker->runAction(
                    ScaleTo::create(stickerScaleSeconds(sticker->getScale(), limit, s), limit));
            }
            break;
        }
        case kShrink: {
            const float limit = stickerMinScale(rx, ry);
            // The mirror case: a sticker already below the minimum must not grow here.
            if (sticker->getScale() > limit) {
                playSound("tap_other.mp3");
                sticker->runAction(
                    ScaleTo::create(stickerScaleSeconds(sticker->getScale(), limit, s), limit));
            }
            break;
        }
        default:
            break;
    }
    return true;
}

void Nail_Color::buttonTouchEnded(Sprite* button, Touch*) {
    button->setScale(1.0f);
    // Turning repeats forever and scaling runs on to its limit, so the release has to stop them
    // for the change to end with the finger.
    if (button->getTag() != kDelete)
        if (Sprite* sticker = selectedSticker()) sticker->stopAllActions();
    isAnyPopupOpen = 0;
    resumePainting();
}
