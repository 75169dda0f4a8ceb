/*
 * Turns window input into fixed steps of the game. Window callbacks fill InputQueue; each step
 * takes one piece from it, gives it to the exit dialog or the game, runs one interval and hands
 * the recorder what the game was given. The queue and the URL answers each have a mutex of their
 * own, while the rest of the loop is not locked. The order inside a step matters, since a replay
 * has to repeat it.
 */
#include "hosts/desktop/DesktopLoop.hpp"

#include "hosts/desktop/SessionRecorder.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Registry.hpp"
#include "platform/core/Stage.hpp"

namespace lumi {

// Takes no lock itself: the callers already hold mutex_, which is not recursive.
void InputQueue::push(HostInput input) {
    queue_.push_back(std::move(input));
}

// A second press before the release is dropped, so the game sees one Down for each Up.
void InputQueue::pointerPressed(Vec2 pixels) {
    std::lock_guard lock(mutex_);
    if (pressed_) return;
    pressed_ = true;
    push({HostInput::Kind::Down, pixels, {}});
}

void InputQueue::pointerMoved(Vec2 pixels) {
    std::lock_guard lock(mutex_);
    if (pressed_) push({HostInput::Kind::Move, pixels, {}});
}

// A release without a press is dropped, for instance when the button went down before this queue
// was listening.
void InputQueue::pointerReleased(Vec2 pixels) {
    std::lock_guard lock(mutex_);
    if (!pressed_) return;
    pressed_ = false;
    push({HostInput::Kind::Up, pixels, {}});
}

void InputQueue::backReleased() {
    std::lock_guard lock(mutex_);
    push({HostInput::Kind::Back, {}, {}});
}

void InputQueue::enterBackground() {
    std::lock_guard lock(mutex_);
    if (background_) return;
    background_ = true;
    push({HostInput::Kind::Background, {}, {}});
}

void InputQueue::enterForeground() {
    std::lock_guard lock(mutex_);
    if (!background_) return;
    background_ = false;
    push({HostInput::Kind::Foreground, {}, {}});
}

void InputQueue::callNative(const std::string& name) {
    std::lock_guard lock(mutex_);
    push({HostInput::Kind::Native, {}, name});
}

// Only moves that directly follow each other are merged, and the last position wins. Move (1,1),
// Move (5,5), Up gives one Move at (5,5) in this step and the Up in the next; merging past the Up
// would change the gesture.
std::optional<HostInput> InputQueue::next() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    HostInput input = std::move(queue_.front());
    queue_.pop_front();
    if (input.kind == HostInput::Kind::Move) {
        while (!queue_.empty() && queue_.front().kind == HostInput::Kind::Move) {
            input.pixels = queue_.front().pixels;
            queue_.pop_front();
        }
    }
    return input;
}

// The dialog's callback reads quit_ when the button is chosen, not now, so setQuit may be called
// after construction.
DesktopLoop::DesktopLoop(Stage& stage, Application& app, SessionRecorder* recorder,
                         std::function<void()> present)
    : stage_(stage),
      app_(app),
      recorder_(recorder),
      present_(std::move(present)),
      exitDialog_([this] {
          if (quit_) quit_();
      }) {}

// Goes straight to the stage instead of through the queue, and is not recorded. The release takes
// the queue and is what the recording keeps as "back".
void DesktopLoop::backPressed() {
    if (!exitDialog_.isOpen()) stage_.queueKey(KeyCode::Back, true);
}

void DesktopLoop::urlAnswered(const std::string& url, bool accepted) {
    std::lock_guard lock(answersMutex_);
    urlAnswers_.emplace_back(url, accepted);
}

void DesktopLoop::step() {
    using Kind = HostInput::Kind;
    using Phase = EventDispatcher::TouchPhase;
    RecordedStep recorded;
    // Taken once, before the input is handled. The touch or key that closes the dialog thus still
    // belongs to the dialog, and the check after the frame can tell whether the game opened it
    // just now.
    const bool dialogWasOpen = exitDialog_.isOpen();
    // An empty queue is normal: the step still runs its interval and is recorded as one without
    // input.
    if (std::optional<HostInput> input = input_.next()) {
        auto touch = [&](Phase phase, RecordedStep::Kind kind) {
            Vec2 design = stage_.windowToDesign(input->pixels);
            if (dialogWasOpen) {
                exitDialog_.touch(phase, design);
                return;
            }
            // Fed as the runner feeds the recorded point: on a window that is not the design
            // size, design to pixels and back can move a float by an ulp, and a replay must give
            // the game the very same point.
            stage_.queueTouch(phase, 0, stage_.designToWindow(design));
            recorded.kind = kind;
            recorded.point = design;
        };
        switch (input->kind) {
            case Kind::Down:
                touch(Phase::Began, RecordedStep::Kind::Down);
                break;
            case Kind::Move:
                touch(Phase::Moved, RecordedStep::Kind::Move);
                break;
            case Kind::Up:
                touch(Phase::Ended, RecordedStep::Kind::Up);
                break;
            case Kind::Back:
                if (dialogWasOpen) {
                    exitDialog_.back();
                    break;
                }
                stage_.queueKey(KeyCode::Back, false);
                recorded.kind = RecordedStep::Kind::Back;
                break;
            case Kind::Background:
                // Touches end before the app is told, so none is left held while it is in the
                // background.
                stage_.cancelTouches();
                app_.applicationDidEnterBackground();
                recorded.kind = RecordedStep::Kind::Background;
                break;
            case Kind::Foreground:
                app_.applicationWillEnterForeground();
                recorded.kind = RecordedStep::Kind::Foreground;
                break;
            case Kind::Native:
                // Recorded only if the game has the native; otherwise the step counts as one
                // without input.
                if (NativeRegistry::instance().call(input->native, std::nullopt)) {
                    recorded.kind = RecordedStep::Kind::Native;
                    recorded.native = input->native;
                } else {
                    log("desktop", "the game has no native '" + input->native + "'");
                }
                break;
        }
    }
    // The clock moves by the same interval whether or not a frame is drawn, so a count of steps is
    // also a measure of time.
    double dt = stage_.getAnimationInterval();
    if (stage_.isAnimating()) {
        stage_.frame(dt);
        if (present_) present_();
    } else {
        stage_.advanceClock(dt);
    }
    // Opened by the game in this frame: a finger still down on the scene is lifted, and what
    // follows is the dialog's.
    if (!dialogWasOpen && exitDialog_.isOpen()) stage_.cancelTouches();
    {
        // Collected after the frame, so a URL opened during it is kept with this step. The clear
        // leaves the vector surely empty after the move.
        std::lock_guard lock(answersMutex_);
        recorded.urlAnswers = std::move(urlAnswers_);
        urlAnswers_.clear();
    }
    // Called on steps without input as well, because the recorder counts them to write its waits.
    if (recorder_) recorder_->step(recorded);
}

}  // namespace lumi
