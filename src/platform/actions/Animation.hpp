#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/actions/ActionInterval.hpp"
#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"
#include "platform/render/Texture2D.hpp"

namespace lumi {

class Sprite;

// Frames of a flip-book animation, given as image file names, each shown for `delayPerUnit`
// seconds; the whole run plays `loops` times (0 is taken as 1).
class Animation : public RefCounted {
  public:
    static Animation* createWithFileNames(std::vector<std::string> names, float delayPerUnit,
                                          uint32_t loops = 1);
    Animation* clone() const;

    const std::vector<std::string>& getFileNames() const { return names_; }
    float getDelayPerUnit() const { return delay_; }
    uint32_t getLoops() const { return loops_; }
    // One pass through the frames, in seconds.
    double getDuration() const { return static_cast<double>(delay_) * names_.size(); }

    // When set, the sprite gets back the image it had before the animation when it ends or stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

  protected:
    Animation() = default;

    std::vector<std::string> names_;
    float delay_ = 0;
    uint32_t loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Plays an animation on a sprite, swapping its image by file name (Sprite::setTexture). Frame k
// shows from k · delay seconds on; a finished animation shows its last frame unless it restores
// the original one. A target that is not a sprite is logged and left alone.
class Animate : public ActionInterval {
  public:
    // Null for a null animation (logged).
    static Animate* create(Animation* animation);
    Animate* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void seek(double time) override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_.get(); }

  protected:
    Animate() = default;
    void showFrameAt(double time);

    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;

    std::string originalFile_;
    RefPtr<Texture2D> originalTexture_;
    Rect originalRect_;
    bool originalRotated_ = false;
};

}  // namespace lumi
