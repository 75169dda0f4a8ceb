// The spa's pointing hand. It shows which tool comes next and drags from it to where it works;
// while a pad is held it taps where the pad goes. It comes back after a pause without progress.
#include "app/Layout.hpp"
#include "app/PointingHand.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Sprite.hpp"
#include "spa/Hair_Spa.hpp"

using namespace lumi;

namespace {

// Past this x a slot or a node is parked off-screen.
constexpr float kParkedX = 9000;

// The second piece of a pad icon, 0 for the other icons.
int secondPiece(int icon) {
    return icon == 14 ? 23 : icon == 18 ? 24 : 0;
}

bool isPiece(SpaFamily family) {
    return family == SpaFamily::EyePad || family == SpaFamily::DarkCirclePad;
}

}  // namespace

void Hair_Spa::hintLater(float delay) {
    prompt_again_ = delay >= pointing::kIdleSeconds;
    unschedule("showHint");
    scheduleOnce([this](float) { showHint(); }, delay, "showHint");
}

void Hair_Spa::hideHint() {
    unschedule("showHint");
    pointing::hide(hand_hint_);
}

void Hair_Spa::progress() {
    if (hand_hint_->isVisible()) pointing::hide(hand_hint_);
    hintLater(pointing::kIdleSeconds);
}

void Hair_Spa::toolDone(float delay) {
    pointing::hide(hand_hint_);
    hintLater(delay);
}

int Hair_Spa::nextTool() const {
    for (int t : spaGroup(step_).icons) {
        if (!t || icons_[t]->getOpacity() != 255) continue;
        if (!isPiece(spaTool(t).family)) return t;
        for (int piece : {t, secondPiece(t)})
            if (tools_[piece]->getTag() != kDone) return piece;
    }
    return 0;
}

Vec2 Hair_Spa::workPoint(int t) const {
    // Finger points: each tool acts at its family's offset from the finger.
    switch (spaTool(t).family) {
        case SpaFamily::Mask:
            return layout::point(355, 610);
        case SpaFamily::Shower:
            return layout::point(480, 620);
        case SpaFamily::Wiper:
            return layout::point(360, 600);
        case SpaFamily::Steamer:
            return layout::point(355, 460);
        case SpaFamily::CentrePad:
            return layout::point(378, 575);
        case SpaFamily::PimpleRemover:
            for (Sprite* pimple : pimples_)
                if (pimple->getTag() != kDone)
                    return pimple->getPosition() + layout::point(85, -60);
            break;
        case SpaFamily::Tweezers:
            for (Sprite* brow : eyebrows_)
                if (brow->getTag() != kDone) return brow->getPosition() + layout::point(120, 5);
            break;
        case SpaFamily::EyePad:
            for (Vec2 slot : eye_slots_)
                if (slot.x < kParkedX) return slot + layout::point(5, 5);
            break;
        case SpaFamily::DarkCirclePad:
            return dark_circle_slots_[spaTool(t).padSlot] + layout::point(5, 5);
    }
    return layout::point(355, 610);
}

void Hair_Spa::showHint() {
    if (step_ >= kLastStep || clocks_running_ > 0) {
        pointing::hide(hand_hint_);
        return;
    }
    if (current_tool_) {
        pointing::showTap(hand_hint_, workPoint(current_tool_));
        return;
    }
    const int t = nextTool();
    if (!t) {
        pointing::hide(hand_hint_);
        return;
    }
    const Vec2 from =
        isPiece(spaTool(t).family) ? tools_[t]->getPosition() : icons_[t]->getPosition();
    pointing::showDrag(hand_hint_, from, workPoint(t));
    if (prompt_again_ && spaGroup(step_).prompt)
        AudioEngine::instance().playEffect(spaGroup(step_).prompt);
    prompt_again_ = false;
}
