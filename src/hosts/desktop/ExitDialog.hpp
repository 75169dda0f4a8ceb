#pragma once

#include <functional>
#include <string>

#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"
#include "platform/input/EventDispatcher.hpp"

namespace lumi {

class Node;
class Sprite;

// The desktop's answer to the game's exit request: the pack's own panel over the running scene,
// a stay button and a leave button that need no reading. While it is up it takes every touch and
// the back key (which stays), so the scene below hears none of them.
class ExitDialog {
  public:
    // The pack's pictures of the dialog.
    static constexpr const char* kShadeFile = "ExitPop_Shade.png";
    static constexpr const char* kPanelFile = "ExitPop_Panel.png";
    static constexpr const char* kStayFile = "ExitPop_Stay.png";
    static constexpr const char* kLeaveFile = "ExitPop_Leave.png";
    // The buttons' centres, in design points: side by side across the panel's middle, stay on
    // the left where a dialog keeps its safe answer.
    static Vec2 stayCentre();
    static Vec2 leaveCentre();

    // `leave` ends the app, as closing its window does.
    explicit ExitDialog(std::function<void()> leave);
    ~ExitDialog();
    ExitDialog(const ExitDialog&) = delete;
    ExitDialog& operator=(const ExitDialog&) = delete;

    // Shows the dialog over whatever runs; without its pictures the game goes on (a warning).
    void open();
    bool isOpen() const { return root_.get() != nullptr; }
    // A touch in design points: a tap that begins and ends on one button chooses it.
    void touch(EventDispatcher::TouchPhase phase, Vec2 design);
    // The back key while the dialog is up: stay.
    void back();

  private:
    enum class Button { None, Stay, Leave };
    Button buttonAt(Vec2 design) const;
    void press(Button button);
    void close(const std::string& why);

    std::function<void()> leave_;
    RefPtr<Node> root_;
    Sprite* stay_ = nullptr;
    Sprite* leaveButton_ = nullptr;
    Button pressed_ = Button::None;
};

}  // namespace lumi
