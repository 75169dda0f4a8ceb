/*
 * Produces random play one script line at a time and watches for a game that has stopped
 * responding. next() looks at the running scene, draws a number and turns it into a tap, drag,
 * wait, key or background line; gestures of several lines leave their remainder in pending_, which
 * is emptied before anything new is drawn. FreezeWatch is separate: it is fed once per frame and
 * adds up the time in which input is off and nothing moves.
 */
#include "hosts/headless/Monkey.hpp"

#include <cstdio>

#include "hosts/headless/SceneDump.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"

namespace lumi {

namespace {

constexpr float kWidth = 768;
constexpr float kHeight = 1024;

// Formats with fewer than five numbers ignore the remaining arguments.
std::string line(const char* format, double a = 0, double b = 0, double c = 0, double d = 0,
                 double e = 0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e);
    return buffer;
}

void visibleNodes(Node* node, Scene* scene, std::vector<Vec2>& out) {
    // Leaves out the whole subtree, since children are visited further down.
    if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
    Size s = node->getContentSize();
    if (s.width > 0 && s.height > 0 && node != scene) {
        Rect box = nodeToSceneTransform(node).applyToRect(Rect{0, 0, s.width, s.height});
        Vec2 centre = scene->getNodeToParentTransform().apply({box.getMidX(), box.getMidY()});
        // Nodes at least 691.2 points wide (0.9 of 768) are not targets themselves, but their
        // children still can be.
        if (centre.x >= 0 && centre.x <= kWidth && centre.y >= 0 && centre.y <= kHeight &&
            box.size.width < kWidth * 0.9f)
            out.push_back(centre);
    }
    for (const auto& child : node->getChildren())
        visibleNodes(child.get(), scene, out);
}

}  // namespace

// `seconds` is compared with next()'s `now`, so it is an end time on the same clock, not a
// duration.
Monkey::Monkey(uint32_t seed, double seconds, bool child)
    : random_(seed ^ 0x6d6f6e6bu), end_(seconds), child_(child) {}

double Monkey::uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random_);
}

bool Monkey::chance(double p) {
    return uniform(0, 1) < p;
}

std::vector<std::string> Monkey::prelude() {
    // Half the runs meet the rating prompt on the choosers, half get there freely.
    return {chance(0.5) ? "host-return showApplovinFullAd true"
                        : "host-return showApplovinFullAd false"};
}

// On false x and y are left alone, and callers fall through to a choice that needs no target.
bool Monkey::pickTarget(Scene* scene, double& x, double& y) {
    if (!scene) return false;
    std::vector<Vec2> nodes;
    visibleNodes(scene, scene, nodes);
    if (nodes.empty()) return false;
    const Vec2& p = nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random_)];
    x = p.x;
    y = p.y;
    return true;
}

std::string Monkey::next(Scene* running, double now) {
    // A trip to the background is short and always ends, as a child's does.
    if (inBackground_) {
        inBackground_ = false;
        return "foreground";
    }
    // Comes before the end check, so a hold begun just before the time is up still gets its `up`
    // line.
    if (!pending_.empty()) {
        std::string rest = std::move(pending_.front());
        pending_.erase(pending_.begin());
        return rest;
    }
    if (now >= end_) return {};
    if (child_) return childLine(running);
    double x = 0, y = 0;
    double roll = uniform(0, 1);
    // With no target to pick, a roll of 0.3 fails this test and the next and becomes a tap
    // anywhere.
    if (roll < 0.50 && pickTarget(running, x, y)) return line("tap %.2f %.2f", x, y);
    if (roll < 0.70 && pickTarget(running, x, y))
        return line("drag %.2f %.2f %.2f %.2f %.2f", x, y, uniform(0, kWidth), uniform(0, kHeight),
                    uniform(0.1, 1.5));
    if (roll < 0.80) return line("tap %.2f %.2f", uniform(0, kWidth), uniform(0, kHeight));
    if (roll < 0.95) return line("wait %.2f", uniform(0.1, 2.5));
    if (roll < 0.98) return "back";
    inBackground_ = true;
    return "background";
}

std::string Monkey::childLine(Scene* running) {
    double x = 0, y = 0;
    double roll = uniform(0, 1);
    if (roll < 0.35 && pickTarget(running, x, y)) return line("tap %.2f %.2f", x, y);
    // Rolls from 0.35 to 0.47 aim at a node, those up to 0.55 anywhere. With no node to aim at,
    // rolls below 0.35 land here too.
    if (roll < 0.55) {
        // A hold, on something the scene shows or anywhere, sometimes wandering a little.
        if (roll >= 0.47 || !pickTarget(running, x, y)) {
            x = uniform(0, kWidth);
            y = uniform(0, kHeight);
        }
        // Formatted before the wandering changes x and y; the `up` line uses the point where the
        // finger ended.
        std::string down = line("down %.2f %.2f", x, y);
        pending_.push_back(line("wait %.2f", uniform(0.3, 4.0)));
        if (chance(0.3)) {
            x += uniform(-20, 20);
            y += uniform(-20, 20);
            pending_.push_back(line("move %.2f %.2f", x, y));
        }
        pending_.push_back(line("up %.2f %.2f", x, y));
        return down;
    }
    if (roll < 0.67 && pickTarget(running, x, y)) {
        // A burst of fast taps on one place.
        int taps = std::uniform_int_distribution<int>(2, 8)(random_);
        // One tap is returned and the others queued: for 5 taps, 4 go to pending_.
        for (int i = 1; i < taps; ++i)
            pending_.push_back(line("tap %.2f %.2f", x, y));
        return line("tap %.2f %.2f", x, y);
    }
    if (roll < 0.80 && pickTarget(running, x, y))
        return line("drag %.2f %.2f %.2f %.2f %.2f", x, y, uniform(0, kWidth), uniform(0, kHeight),
                    uniform(0.1, 1.5));
    if (roll < 0.88) return line("tap %.2f %.2f", uniform(0, kWidth), uniform(0, kHeight));
    if (roll < 0.97) return line("wait %.2f", uniform(0.1, 2.5));
    if (roll < 0.99) return "back";
    inBackground_ = true;
    return "background";
}

bool FreezeWatch::frameDone(double dt) {
    Stage& stage = Stage::instance();
    // A stage that is not animating does not count as frozen, so its frames reset the spell.
    bool still = !stage.eventDispatcher().isEnabled() && !stage.isInTransition() &&
                 stage.actionManager().runningActionCount() == 0 && stage.isAnimating();
    if (!still) {
        still_ = 0;
        reported_ = false;
        return false;
    }
    still_ += dt;
    // At 60 frames a second this passes after about 120 still frames; reported_ then keeps the
    // spell quiet until something moves again.
    if (still_ <= kFreezeSeconds || reported_) return false;
    reported_ = true;
    return true;
}

}  // namespace lumi
