#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/desktop/ExitDialog.hpp"
#include "platform/core/Types.hpp"

namespace lumi {

class Application;
class SessionRecorder;
class Stage;

// One piece of host input waiting for its loop step.
struct HostInput {
    enum class Kind { Down, Move, Up, Back, Background, Foreground, Native };
    Kind kind = Kind::Down;
    // Down, Move, Up: window pixels, origin top-left.
    Vec2 pixels;
    std::string native;
};

// Input from the window, in arrival order, handed out one piece per loop step. The mouse is one
// touch: a press begins it, motion while pressed moves it, the release ends it; the motion
// waiting for one step is merged into one move. Thread-safe.
class InputQueue {
  public:
    void pointerPressed(Vec2 pixels);
    // Ignored unless the pointer is pressed.
    void pointerMoved(Vec2 pixels);
    void pointerReleased(Vec2 pixels);
    void backReleased();
    // Repeats of the current state (minimised twice, restored when not minimised) are dropped.
    void enterBackground();
    void enterForeground();
    void callNative(const std::string& name);

    std::optional<HostInput> next();

  private:
    void push(HostInput input);

    std::mutex mutex_;
    std::deque<HostInput> queue_;
    bool pressed_ = false;
    bool background_ = false;
};

// The desktop's fixed-step loop, without the window: each step feeds the game at most one piece
// of input and then runs one frame interval, as a frame or, while the app is in the background,
// as time passing without a frame. So a recorded session replays through the runner frame for
// frame.
class DesktopLoop {
  public:
    // `present` runs after each drawn frame (the window's buffer swap). The recorder may be null.
    DesktopLoop(Stage& stage, Application& app, SessionRecorder* recorder,
                std::function<void()> present);

    InputQueue& input() { return input_; }
    // The desktop's exit dialog. While it is up, the pointer and the back key are its own: the
    // game hears none of them and the recording keeps none.
    ExitDialog& exitDialog() { return exitDialog_; }
    // Called by the dialog's leave button.
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    // The back key goes down: the game hears it in the next frame.
    void backPressed();
    // What the desktop answered when the game opened a URL; the recording keeps it with the step
    // in which it happened. Thread-safe.
    void urlAnswered(const std::string& url, bool accepted);
    void step();

  private:
    Stage& stage_;
    Application& app_;
    SessionRecorder* recorder_;
    std::function<void()> present_;
    std::function<void()> quit_;
    ExitDialog exitDialog_;
    InputQueue input_;
    std::mutex answersMutex_;
    std::vector<std::pair<std::string, bool>> urlAnswers_;
};

}  // namespace lumi
