/*
 * Builds a slider whose track and progress pictures can be turned in hue. The base slider lays out
 * its plain parts first, then hue sprites take over their places. A hue can be set at once or left
 * as a function that the first visit calls.
 */
#include "makeup/ColourSlider.hpp"

#include <utility>

#include "makeup/SpriteWithHue.hpp"
#include "platform/input/EventListener.hpp"

using namespace lumi;

ColourSlider* ColourSlider::create(const std::string& track, const std::string& progress,
                                   const std::string& thumb) {
    auto* slider = new ColourSlider();
    if (!slider->initWithFiles(track, progress, thumb)) {
        slider->release();
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool ColourSlider::initWithFiles(const std::string& track, const std::string& progress,
                                 const std::string& thumb) {
    if (!Slider::initWithFiles(track, progress, thumb)) return false;
    // The same parts, in the same places and order, drawn through the hue program. A picture
    // the hue sprite cannot load stays the plain, empty sprite the slider made.
    SpriteWithHue* hueTrack = SpriteWithHue::create(track);
    SpriteWithHue* hueProgress = SpriteWithHue::create(progress);
    if (!hueTrack || !hueProgress) return true;
    // The parts are detached without cleanup because the thumb is added again below, after the
    // track and progress, which keeps it on top of them.
    removeAllChildrenWithCleanup(false);
    hueTrack->setPosition(track_->getPosition());
    hueProgress->setAnchorPoint(progress_->getAnchorPoint());
    hueProgress->setPosition(progress_->getPosition());
    track_ = RefPtr<Sprite>(hueTrack);
    progress_ = RefPtr<Sprite>(hueProgress);
    progressRect_ = progress_->getTextureRect();
    addChild(track_.get());
    addChild(progress_.get());
    addChild(thumb_.get());
    layoutParts();
    return true;
}

void ColourSlider::setItemHueWhenDrawn(std::function<float()> hue) {
    hue_when_drawn_ = std::move(hue);
}

void ColourSlider::visit(RenderQueue& queue, const AffineTransform& parentTransform) {
    // The function runs once, since setItemHue clears it after its result has been taken.
    if (hue_when_drawn_) setItemHue(hue_when_drawn_());
    Slider::visit(queue, parentTransform);
}

void ColourSlider::setItemHue(float angle) {
    hue_when_drawn_ = nullptr;
    item_hue_ = angle;
    // The cast skips parts that stayed plain sprites because a hue picture did not load.
    for (Sprite* part : {track_.get(), progress_.get()})
        if (auto* hue = dynamic_cast<SpriteWithHue*>(part)) hue->setHue(angle);
}
