#include "app/Layout.hpp"
#include "app/SceneCatalogue.hpp"
#include "nails/NailGlobals.hpp"
#include "nails/Nail_Color.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/RenderTexture.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/storage/FileUtils.hpp"

using namespace lumi;

namespace {

constexpr int kLoadingTag = 10;
constexpr int kLoadingZ = 150;

bool writableExists(const std::string& name) {
    FileUtils& files = FileUtils::instance();
    return files.isFileExist(files.writablePathFor(name));
}

void removeWritable(const std::string& name) {
    if (writableExists(name)) FileUtils::instance().removeFile(name);
}

// A full-size capture as a sprite, read from disk even when the name was loaded before.
Sprite* freshCapture(const std::string& name) {
    const std::string path = FileUtils::instance().writablePathFor(name);
    TextureCache::instance().removeTextureForKey(path);
    return Sprite::create(path);
}

}  // namespace

std::vector<int32_t> Nail_Color::targetSlots() const {
    if (apply_mode == 1) return {whichNail()};
    return {1, 2, 3, 4, 5};
}

void Nail_Color::finishWith(int32_t mode, Sprite* button) {
    apply_mode = mode;
    set_touch_off();
    scheduleOnce([this](float dt) { Loding_Screen(dt); }, 0.5f, "Loding_Screen");
    button->runAction(layout::pressBounce());
    Photo_Screen();
}

void Nail_Color::Photo_Screen() {
    const NailSideTable& files = nailSide(side_.slots);
    Stage::instance().purgeCachedData();
    // Nothing of an earlier save may stand in for a file this save fails to write.
    removeWritable(files.normalPhotoWithStickers);
    removeWritable(files.normalPhotoPlain);

    for (int32_t slot : targetSlots()) {
        isVisbal(slot) = false;
        removeWritable(photoFileName(side_.slots, slot));
        removeWritable(photoMainFileName(side_.slots, slot));
        removeWritable(slotFileName(side_.slots, slot));
        bool written = true;
        for (int32_t tag = kStickerTagBase; tag <= last_tag; ++tag) {
            auto* sticker = dynamic_cast<Sprite*>(getChildByTag(tag));
            if (!sticker) continue;
            written &=
                insertObjectPosition(side_.slots, sticker->getFileName(), sticker->getPositionX(),
                                     sticker->getPositionY(), sticker->getRotation(),
                                     sticker->getScale(), tag - kStickerTagBase, slot);
        }
        if (last_tag == kStickerTagBase && !writableExists(slotFileName(side_.slots, slot)))
            written &= copySlotSeed(side_.slots, slot);
        slot_file_written[slot] = written;
    }

    const Size size = bg->getContentSize();
    const Vec2 centre = layout::point(384, 512);
    if (RenderTexture* withStickers = RenderTexture::create(int(size.width), int(size.height))) {
        withStickers->setPosition(centre);
        withStickers->begin();
        withStickers->visitNode(nail);
        for (int32_t tag = kStickerTagBase; tag <= last_tag; ++tag)
            if (Node* sticker = getChildByTag(tag)) withStickers->visitNode(sticker);
        withStickers->end();
        withStickers->saveToFile(files.normalPhotoWithStickers);
    }
    if (RenderTexture* plain = RenderTexture::create(int(size.width), int(size.height))) {
        plain->setPosition(centre);
        plain->begin();
        plain->visitNode(nail);
        plain->end();
        plain->saveToFile(files.normalPhotoPlain);
    }
    scheduleOnce([this](float dt) { Nail_Masking(dt); }, 1.0f, "Nail_Masking");
    scheduleOnce([this](float dt) { giveUpOnSave(dt); }, kSaveTimeLimit, "giveUpOnSave");
}

// Cuts only from the two full-size captures of this save; until both are on disk it looks again.
void Nail_Color::Nail_Masking(float) {
    const NailSideTable& files = nailSide(side_.slots);
    if (!writableExists(files.normalPhotoWithStickers) || !writableExists(files.normalPhotoPlain)) {
        scheduleOnce([this](float dt) { Nail_Masking(dt); }, 0.1f, "Nail_Masking");
        return;
    }
    const Size size = nail->getContentSize();
    const Vec2 anchor = cropAnchor();
    const std::vector<int32_t> slots = targetSlots();

    auto cut = [&](Sprite* source, std::string (*pictureName)(NailSide, int32_t)) {
        source->setPosition(anchor);
        for (int32_t slot : slots) {
            if (RenderTexture* picture = RenderTexture::create(int(size.width), int(size.height))) {
                picture->setPosition(layout::point(side_.cutPlace.x, side_.cutPlace.y));
                picture->clear(0, 0, 0, 0);
                picture->begin();
                picture->visitNode(source);
                picture->end();
                picture->saveToFile(pictureName(side_.slots, slot));
            }
        }
    };

    crop_source = freshCapture(files.normalPhotoWithStickers);
    cut(crop_source.get(), photoFileName);
    RefPtr<Sprite> plain = freshCapture(files.normalPhotoPlain);
    cut(plain.get(), photoMainFileName);

    Stage::instance().purgeCachedData();
    schedule([this](float dt) { View_Transfar(dt); }, 0.1f, "View_Transfar");
}

bool Nail_Color::slotSaved(int32_t slot) const {
    return slot_file_written[slot] && writableExists(slotFileName(side_.slots, slot)) &&
           writableExists(photoFileName(side_.slots, slot)) &&
           writableExists(photoMainFileName(side_.slots, slot));
}

std::string Nail_Color::markSavedSlots() {
    std::string missing;
    for (int32_t slot : targetSlots()) {
        if (!slotSaved(slot)) {
            missing += (missing.empty() ? "" : ", ") + std::to_string(slot);
            continue;
        }
        if (apply_mode != 1) nailTexture(slot) = nailTexture(whichNail());
        isVisbal(slot) = true;
    }
    return missing;
}

void Nail_Color::View_Transfar(float) {
    for (int32_t slot : targetSlots())
        if (!slotSaved(slot)) return;
    unschedule("View_Transfar");
    markSavedSlots();
    leaveToDecoration();
}

void Nail_Color::leaveToDecoration() {
    unschedule("giveUpOnSave");
    Scene* next = createGameScene(side_.nextScene);
    if (next) {
        leaving = true;
        Stage::instance().replaceSceneWithFade(next, 1.0f);
        return;
    }
    // Nothing to fade to, so nothing would switch input back on: stay and paint on.
    unschedule("Loding_Screen");
    if (loading_layer) {
        loading_layer->removeFromParent();
        loading_layer = nullptr;
        loading_sprite = nullptr;
    }
    set_touch_on(0);
}

// A file of the save that never appears must not keep the scene behind the loading overlay with
// input off: the slots that lack one stay not saved, and the player goes on.
void Nail_Color::giveUpOnSave(float) {
    if (leaving) return;
    unschedule("Nail_Masking");
    unschedule("View_Transfar");
    const std::string missing = markSavedSlots();
    log("nails", "design not saved in time" +
                     (missing.empty() ? std::string() : "; slots not saved: " + missing));
    leaveToDecoration();
}

void Nail_Color::Loding_Screen(float) {
    set_touch_off();
    loading_layer = LayerColor::create(Color4B{15, 15, 15, 150});
    loading_layer->setPosition(0, 0);
    addChild(loading_layer, kLoadingZ, kLoadingTag);
    loading_sprite = Sprite::create("Loding_1.png");
    loading_sprite->setScale(layout::rx(), layout::ry());
    loading_sprite->setPosition(layout::point(384, 512));
    loading_layer->addChild(loading_sprite, 10);
    Animation* frames = Animation::createWithFileNames(
        {"Loding_1.png", "Loding_2.png", "Loding_3.png", "Loding_4.png"}, 0.5f);
    loading_sprite->runAction(RepeatForever::create(Animate::create(frames)));
}
