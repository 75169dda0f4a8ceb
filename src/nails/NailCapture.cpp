#include "app/Layout.hpp"
#include "app/SceneCatalogue.hpp"
#include "nails/DesignSlots.hpp"
#include "nails/NailGlobals.hpp"
#include "nails/Nail_Color.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/RenderTexture.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/storage/FileUtils.hpp"

using namespace lumi;

namespace {

bool writableExists(const std::string& name) {
    FileUtils& files = FileUtils::instance();
    return files.isFileExist(files.writablePathFor(name));
}

void removeWritable(const std::string& name) {
    if (writableExists(name)) FileUtils::instance().removeFile(name);
}

// Saves a full-size capture and, once the file is written, makes `kept` a texture of the pixels
// it holds. The holder is shared: a completion that comes after the scene has gone fills one that
// nobody reads.
void saveCapture(RenderTexture* capture, const std::string& name,
                 const std::shared_ptr<RefPtr<Texture2D>>& kept) {
    capture->saveToFileKeepingPixels(
        name, [kept](bool succeeded, const std::string&, Image pixels) {
            if (!succeeded) return;
            *kept = RefPtr<Texture2D>(
                Texture2D::createFromPixels(pixels.width, pixels.height, std::move(pixels.rgba)));
        });
}

}  // namespace

std::vector<int32_t> Nail_Color::targetSlots() const {
    if (apply_mode_ == 1) return {*side_.whichNail};
    return {1, 2, 3, 4, 5};
}

void Nail_Color::finishWith(int32_t mode, Sprite* button) {
    apply_mode_ = mode;
    set_touch_off();
    scheduleOnce([this](float dt) { Loding_Screen(dt); }, 0.5f, "Loding_Screen");
    button->runAction(layout::pressBounce());
    Photo_Screen();
}

void Nail_Color::Photo_Screen() {
    Stage::instance().purgeCachedData();
    // Nothing of an earlier save may stand in for a file this save fails to write.
    removeWritable(side_.normalPhotoWithStickers);
    removeWritable(side_.normalPhotoPlain);
    capture_with_stickers_ = std::make_shared<RefPtr<Texture2D>>();
    capture_plain_ = std::make_shared<RefPtr<Texture2D>>();
    slot_writes_ = std::make_shared<SlotWrites>();

    // The slots' earlier files stay until the new ones are complete (Nail_Masking writes them
    // all at once), so a save that fails leaves the last good design. The stickers are taken
    // now, as the tap found them; the files are built and written off the loop thread.
    auto stickers = std::make_shared<std::vector<StickerRecord>>();
    for (int32_t tag = kStickerTagBase; tag <= last_tag_; ++tag) {
        auto* sticker = dynamic_cast<Sprite*>(getChildByTag(tag));
        if (!sticker) continue;
        stickers->push_back({sticker->getFileName(), sticker->getPositionX(),
                             sticker->getPositionY(), sticker->getScale(), sticker->getRotation(),
                             tag});
    }
    saved_stickers_ = std::move(stickers);

    const Size size = bg_->getContentSize();
    const Vec2 centre = layout::point(384, 512);
    // One render texture serves both captures: a save reads its pixels back at once, and a
    // second full-size target would cost this frame another allocation of its storage.
    if (RenderTexture* capture = RenderTexture::create(int(size.width), int(size.height))) {
        capture->setPosition(centre);
        capture->begin();
        capture->visitNode(nail_);
        for (int32_t tag = kStickerTagBase; tag <= last_tag_; ++tag)
            if (Node* sticker = getChildByTag(tag)) capture->visitNode(sticker);
        capture->end();
        saveCapture(capture, side_.normalPhotoWithStickers, capture_with_stickers_);
        capture->clear(0, 0, 0, 0);
        capture->begin();
        capture->visitNode(nail_);
        capture->end();
        saveCapture(capture, side_.normalPhotoPlain, capture_plain_);
    }
    scheduleOnce([this](float dt) { Nail_Masking(dt); }, 1.0f, "Nail_Masking");
    scheduleOnce([this](float dt) { giveUpOnSave(dt); }, kSaveTimeLimit, "giveUpOnSave");
}

// Cuts only from the two full-size captures of this save; until both are written it looks again.
void Nail_Color::Nail_Masking(float) {
    if (!*capture_with_stickers_ || !*capture_plain_) {
        scheduleOnce([this](float dt) { Nail_Masking(dt); }, 0.1f, "Nail_Masking");
        return;
    }
    const Size size = nail_->getContentSize();
    const Vec2 anchor = cropAnchor(side_);
    const std::vector<int32_t> slots = targetSlots();

    auto cut = [&](Sprite* source, std::string (*pictureName)(NailSide, int32_t),
                   bool(SlotWrites::*written)[kNailSlotCount + 1]) {
        if (!source) return;
        source->setPosition(anchor);
        for (int32_t slot : slots) {
            if (RenderTexture* picture = RenderTexture::create(int(size.width), int(size.height))) {
                picture->setPosition(layout::point(paint_.cutPlace.x, paint_.cutPlace.y));
                picture->clear(0, 0, 0, 0);
                picture->begin();
                picture->visitNode(source);
                picture->end();
                picture->saveToFile(
                    pictureName(paint_.side, slot),
                    [writes = slot_writes_, written, slot](bool ok, const std::string&) {
                        ((*writes).*written)[slot] = ok;
                    });
            }
        }
    };

    // The pictures and the slot files of every target slot form one unit: all of them replace
    // the earlier design, or none does.
    {
        RenderTexture::SaveUnit unit;
        crop_source_ = Sprite::createWithTexture(capture_with_stickers_->get());
        cut(crop_source_.get(), photoFileName, &SlotWrites::photo);
        RefPtr<Sprite> plain = Sprite::createWithTexture(capture_plain_->get());
        cut(plain.get(), photoMainFileName, &SlotWrites::photoMain);
        for (int32_t slot : slots) {
            const NailSide side = paint_.side;
            auto stickers = saved_stickers_;
            RenderTexture::saveDataToFile(
                slotFileName(side, slot),
                [side, slot, stickers] {
                    std::string text = stickers && !stickers->empty() ? slotFileText(*stickers)
                                                                      : seedSlotText(side, slot);
                    return std::vector<uint8_t>(text.begin(), text.end());
                },
                [writes = slot_writes_, slot](bool ok, const std::string&) {
                    writes->slotFile[slot] = ok;
                });
        }
    }
    *capture_plain_ = {};

    Stage::instance().purgeCachedData();
    schedule([this](float dt) { View_Transfar(dt); }, 0.1f, "View_Transfar");
}

bool Nail_Color::slotSaved(int32_t slot) const {
    const SlotWrites& w = *slot_writes_;
    return w.photo[slot] && w.photoMain[slot] && w.slotFile[slot];
}

std::string Nail_Color::markSavedSlots() {
    std::string missing;
    for (int32_t slot : targetSlots()) {
        if (!slotSaved(slot)) {
            missing += (missing.empty() ? "" : ", ") + std::to_string(slot);
            // The nail keeps its last good design, shown as it was.
            if (slot == *side_.whichNail && side_.isVisbal[slot])
                side_.nailTexture[slot] = opened_texture_;
            continue;
        }
        if (apply_mode_ != 1) side_.nailTexture[slot] = side_.nailTexture[*side_.whichNail];
        side_.isVisbal[slot] = true;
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
    Scene* next = createGameScene(paint_.nextScene);
    if (next) {
        leaving_ = true;
        Stage::instance().replaceSceneWithFade(next, 1.0f);
        return;
    }
    // Nothing to fade to, so nothing would switch input back on: stay and paint on.
    unschedule("Loding_Screen");
    loading_.remove();
    set_touch_on(0);
}

// A file of the save that never appears must not keep the scene behind the loading overlay with
// input off: the slots that lack one stay not saved, and the player goes on.
void Nail_Color::giveUpOnSave(float) {
    if (leaving_) return;
    unschedule("Nail_Masking");
    unschedule("View_Transfar");
    const std::string missing = markSavedSlots();
    log("nails", "design not saved in time" +
                     (missing.empty() ? std::string() : "; slots not saved: " + missing));
    leaveToDecoration();
}

void Nail_Color::Loding_Screen(float) {
    set_touch_off();
    loading_.show(this);
}
