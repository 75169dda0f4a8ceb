/*
 * Plays a list of image files on a sprite, one per delay, for a number of loops. Animation holds
 * the data and Animate runs it: starting saves the sprite's image, each step picks the frame for
 * the elapsed time, and stop() puts the saved image back if the animation asks for it. On a node
 * that is not a sprite the action runs its time and shows nothing.
 */
#include "platform/actions/Animation.hpp"

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"

namespace lumi {

Animation* Animation::createWithFileNames(std::vector<std::string> names, float delayPerUnit,
                                          uint32_t loops) {
    auto* animation = new Animation();
    if (names.empty()) log("action", "animation without frames");
    if (!(delayPerUnit >= 0)) {
        logf("action", "animation: invalid delay %g, taken as 0",
             static_cast<double>(delayPerUnit));
        delayPerUnit = 0;
    }
    animation->names_ = std::move(names);
    animation->delay_ = delayPerUnit;
    // At least one loop, so that with any names the last frame index, total - 1, cannot wrap below
    // zero.
    animation->loops_ = std::max<uint32_t>(loops, 1);
    animation->autorelease();
    return animation;
}

Animation* Animation::clone() const {
    Animation* copy = createWithFileNames(names_, delay_, loops_);
    // Not a creation parameter, so it has to be copied by hand.
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("action", "animate: null animation");
        return nullptr;
    }
    auto* animate = new Animate();
    animate->animation_ = RefPtr<Animation>(animation);
    // Worked out once for all loops; isDone() and the choice of frame both rely on it.
    animate->duration_ = animation->getDuration() * animation->getLoops();
    animate->autorelease();
    return animate;
}

Animate* Animate::clone() const {
    return create(animation_->clone());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) {
        if (target) log("action", "animate: the target is not a sprite");
        return;
    }
    originalFile_ = sprite_->getFileName();
    // The reference keeps the original texture alive while the frames replace it on the sprite.
    originalTexture_ = RefPtr<Texture2D>(sprite_->getTexture());
    originalRect_ = sprite_->getTextureRect();
    originalRotated_ = sprite_->isTextureRectRotated();
}

void Animate::stop() {
    if (sprite_ && target_ && animation_->getRestoreOriginalFrame()) {
        // A sprite without a file name can only get its image back through the saved texture.
        if (originalFile_.empty())
            sprite_->setTexture(originalTexture_.get());
        else
            sprite_->setTexture(originalFile_);
        // The saved rect belongs to the saved texture; if loading by name gave another one, the
        // rect is not applied to it.
        if (sprite_->getTexture() == originalTexture_.get())
            sprite_->setTextureRect(originalRect_, originalRotated_);
    }
    sprite_ = nullptr;
    originalTexture_.reset();
    ActionInterval::stop();
}

void Animate::seek(double time) {
    // Replaces the base seek() to pass the time on in double precision, without a detour through a
    // float t that could shift a frame border.
    ticked_ = true;
    elapsed_ = time;
    showFrameAt(time);
}

void Animate::update(float t) {
    // Reached when something else supplies the progress, such as an ease; t is turned back into a
    // time.
    showFrameAt(t >= 1 ? duration_ : t * duration_);
}

void Animate::showFrameAt(double time) {
    if (!sprite_) return;
    const std::vector<std::string>& names = animation_->getFileNames();
    if (names.empty()) return;
    const uint64_t total = static_cast<uint64_t>(names.size()) * animation_->getLoops();
    const double delay = animation_->getDelayPerUnit();
    uint64_t k = total - 1;
    // With 3 names, 2 loops and delay 0.1, time 0.45 gives k = 4, the second name on the second
    // loop. The tolerance counts a time just short of a border as reached. Times below zero, as an
    // ease can produce, show the first frame, since a negative value must not be cast to unsigned;
    // a delay of 0 or the end of the run shows the last.
    if (delay > 0 && time + kTolerance < duration_)
        k = time + kTolerance <= 0
                ? 0
                : std::min(total - 1, static_cast<uint64_t>((time + kTolerance) / delay));
    const std::string& name = names[k % names.size()];
    // Several steps can fall within one frame, so the texture is set only when the name changes.
    if (sprite_->getFileName() != name) sprite_->setTexture(name);
}

}  // namespace lumi
