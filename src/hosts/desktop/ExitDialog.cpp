/*
 * Builds the exit panel as the stage's overlay and turns touches into a choice of stay or leave.
 * open creates the nodes, and root_ being set is what makes the dialog open; close drops the
 * overlay, the nodes and the pressed button together. A touch runs through touch, buttonAt and
 * press, and only a release on the button first pressed leads to close. Leaving then calls the
 * function given at construction.
 */
#include "hosts/desktop/ExitDialog.hpp"

#include <utility>

#include "platform/core/Log.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"

namespace lumi {

namespace {

// From the design's centre, where the panel is.
constexpr float kButtonApart = 140;
// A button is round: a touch counts inside this share of its picture's half width.
constexpr float kHitRadius = 0.48f;
constexpr float kPressedScale = 0.9f;
constexpr uint8_t kShadeOpacity = 150;

Vec2 centre() {
    Size design = Stage::instance().getDesignResolution();
    return {design.width / 2, design.height / 2};
}

}  // namespace

// On a 960 by 640 design the centre is (480, 320), which puts stay at (340, 320) and leave at
// (620, 320).
Vec2 ExitDialog::stayCentre() {
    return centre() + Vec2{-kButtonApart, 0};
}

Vec2 ExitDialog::leaveCentre() {
    return centre() + Vec2{kButtonApart, 0};
}

ExitDialog::ExitDialog(std::function<void()> leave) : leave_(std::move(leave)) {}

// Removes the overlay only if it is still this dialog's, so one set by other code is left in
// place.
ExitDialog::~ExitDialog() {
    if (isOpen() && Stage::instance().getOverlay() == root_.get())
        Stage::instance().setOverlay(nullptr);
}

// Opening twice does nothing. The four pictures are created before any state changes, so a missing
// one leaves the dialog closed and the scene untouched.
void ExitDialog::open() {
    if (isOpen()) return;
    Sprite* shade = Sprite::create(kShadeFile);
    Sprite* panel = Sprite::create(kPanelFile);
    Sprite* stay = Sprite::create(kStayFile);
    Sprite* leave = Sprite::create(kLeaveFile);
    if (!shade || !panel || !stay || !leave) {
        logWarning("desktop", "the pack has no exit dialog pictures: the game goes on");
        return;
    }
    Size design = Stage::instance().getDesignResolution();
    Node* root = Node::create();
    // The shade covers the whole design whatever its picture's size, and dims the scene below.
    shade->setPosition(centre());
    // Stretches each side on its own: a 2 by 2 picture on a 960 by 640 design is scaled by 480 and
    // 320.
    shade->setScale(design.width / shade->getContentSize().width,
                    design.height / shade->getContentSize().height);
    shade->setOpacity(kShadeOpacity);
    root->addChild(shade);
    panel->setPosition(centre());
    root->addChild(panel);
    stay->setPosition(stayCentre());
    root->addChild(stay);
    leave->setPosition(leaveCentre());
    root->addChild(leave);
    // stay_ and leaveButton_ are plain pointers to children of this root, so they are set with it
    // here and cleared with it in close.
    root_ = RefPtr<Node>(root);
    stay_ = stay;
    leaveButton_ = leave;
    pressed_ = Button::None;
    Stage::instance().setOverlay(root);
    log("desktop", "exit dialog: open");
}

// Compares squared distances, which saves a square root. A button 100 wide has a radius of 48, and
// a touch exactly on that edge counts. The sprites must exist, so call it only while the dialog is
// open.
ExitDialog::Button ExitDialog::buttonAt(Vec2 design) const {
    auto inside = [&](const Sprite* button) {
        Vec2 d = design - button->getPosition();
        float r = button->getContentSize().width * kHitRadius;
        return d.x * d.x + d.y * d.y <= r * r;
    };
    if (inside(stay_)) return Button::Stay;
    if (inside(leaveButton_)) return Button::Leave;
    return Button::None;
}

// Sets both scales each time, so at most one button looks pressed and None restores both.
void ExitDialog::press(Button button) {
    pressed_ = button;
    stay_->setScale(button == Button::Stay ? kPressedScale : 1);
    leaveButton_->setScale(button == Button::Leave ? kPressedScale : 1);
}

void ExitDialog::touch(EventDispatcher::TouchPhase phase, Vec2 design) {
    if (!isOpen()) return;
    using Phase = EventDispatcher::TouchPhase;
    switch (phase) {
        case Phase::Began:
            press(buttonAt(design));
            break;
        case Phase::Moved:
            // Sliding off a button lets it go; sliding back on holds it again.
            if (pressed_ != Button::None) {
                // Only the scale changes here. pressed_ keeps the first button, which lets a
                // finger that slid off come back, and stops it from picking up the other one.
                Button held = pressed_;
                stay_->setScale(held == Button::Stay && buttonAt(design) == held ? kPressedScale
                                                                                 : 1);
                leaveButton_->setScale(
                    held == Button::Leave && buttonAt(design) == held ? kPressedScale : 1);
            }
            break;
        case Phase::Ended: {
            // Decided before press(None) clears pressed_. That reset in turn has to come before
            // close, which nulls the sprites press works on.
            Button chosen =
                pressed_ != Button::None && buttonAt(design) == pressed_ ? pressed_ : Button::None;
            press(Button::None);
            if (chosen == Button::Stay) close("stay");
            if (chosen == Button::Leave) {
                // The dialog is closed first, so it is already gone when the leave function runs.
                close("leave");
                if (leave_) leave_();
            }
            break;
        }
        case Phase::Cancelled:
            press(Button::None);
            break;
    }
}

void ExitDialog::back() {
    if (isOpen()) close("stay (back key)");
}

// The overlay is compared while root_ still holds the node; after the reset there would be nothing
// to compare with.
void ExitDialog::close(const std::string& why) {
    if (Stage::instance().getOverlay() == root_.get()) Stage::instance().setOverlay(nullptr);
    root_ = nullptr;
    stay_ = leaveButton_ = nullptr;
    pressed_ = Button::None;
    log("desktop", "exit dialog: " + why);
}

}  // namespace lumi
