#pragma once

#include <cstdint>

#include "platform/actions/Action.hpp"
#include "platform/core/Types.hpp"

namespace lumi {

// An action that runs over its duration. Each step adds dt to the elapsed time (in double
// precision) and shows progress t = elapsed / duration, clamped to [0, 1]; it is done once
// elapsed + kTolerance reaches the duration, and then shows t = 1 exactly. Duration 0 completes
// on its first step. Finished actions leave their exact end state; a stopped one leaves the node
// where it is.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void seek(double time) override;
    bool isDone() const override;
    ActionInterval* clone() const override = 0;

    double getElapsed() const { return elapsed_; }

  protected:
    // A negative or non-number duration is logged and taken as 0.
    void initWithDuration(float duration);
    float progressAt(double time) const;

    double elapsed_ = 0;
    // Set once the action has shown a time since it was started.
    bool ticked_ = false;
};

// Moves to an absolute position.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo() = default;
    Vec2 start_;
    Vec2 end_;
};

// Moves by an offset. Moves made meanwhile by others (another action, the game) add to it, so a
// spawn of a move-by and a jump-by combines both.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveBy() = default;
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ScaleTo() = default;
    float startX_ = 1;
    float startY_ = 1;
    float endX_ = 1;
    float endY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

  protected:
    ScaleBy() = default;
    float factorX_ = 1;
    float factorY_ = 1;
};

// Turns to an angle in degrees. The start angle is taken modulo 360 (keeping its sign), and a
// turn of more than 180 degrees either way is shortened by one full turn; the node ends at
// start mod 360 + the shortened turn. So 720 from 0 makes one full turn and ends at 360.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float angle);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateTo() = default;
    float angle_ = 0;
    float start_ = 0;
    float diff_ = 0;
    float end_ = 0;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float angle);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateBy() = default;
    float angle_ = 0;
    float start_ = 0;
};

// `jumps` hops of the given height (parabolas) while moving by `delta`; like move-by, it adds to
// moves made meanwhile by others.
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    JumpBy() = default;
    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 0;
    Vec2 start_;
    Vec2 previous_;
};

// Hops towards an absolute position and ends exactly there.
class JumpTo : public ActionInterval {
  public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    JumpTo() = default;
    Vec2 end_;
    float height_ = 0;
    int jumps_ = 0;
    Vec2 start_;
};

// Hides and shows the node `blinks` times: each blink is hidden for its first half and shown for
// its second. The visibility the node had at the start comes back when the blink ends or stops.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int blinks);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    Blink() = default;
    int blinks_ = 0;
    bool originalVisible_ = true;
};

// Fades the node's own opacity from its value at the start to `opacity`.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo() = default;
    uint8_t from_ = 255;
    uint8_t to_ = 255;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;

  protected:
    FadeIn() = default;
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;

  protected:
    FadeOut() = default;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    void update(float) override {}

  protected:
    DelayTime() = default;
};

}  // namespace lumi
