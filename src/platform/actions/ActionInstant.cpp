/*
 * Actions that do one thing at once: show, hide or toggle the node, remove it, or call a function.
 * step() and seek() both ignore their time and lead to a single update(1), where each class does
 * its work; fired_ blocks repeats until startWithTarget() clears it. Where that work can end the
 * action or free the node, update() holds references to both while it runs.
 */
#include "platform/actions/ActionInstant.hpp"

#include "platform/core/Node.hpp"

namespace lumi {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    fired_ = false;
}

void ActionInstant::step(float) {
    seek(0);
}

void ActionInstant::seek(double) {
    if (fired_) return;
    // Marked first: the work may re-enter the action (a callback that drives the node's actions).
    fired_ = true;
    update(1);
}

Show* Show::create() {
    return autoreleased(new Show());
}
Show* Show::clone() const {
    return create();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
Hide* Hide::clone() const {
    return create();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->cleanup_ = cleanup;
    return autoreleased(action);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}
void RemoveSelf::update(float) {
    if (!target_) return;
    // The parent may hold the only reference; cleanup stops this action and clears target_.
    RefPtr<Node> node(target_);
    // Cleanup can drop the last other reference to this action while update() is still on the
    // stack.
    RefPtr<RemoveSelf> self(this);
    node->removeFromParentAndCleanup(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function_ = std::move(function);
    return autoreleased(action);
}
CallFunc* CallFunc::clone() const {
    return create(function_);
}
void CallFunc::update(float) {
    if (!function_) return;
    // Keeps function_ alive during its own call, in case the callback stops this action. A null
    // target is no obstacle here, since the function takes no node.
    RefPtr<CallFunc> self(this);
    RefPtr<Node> node(target_);
    function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->function_ = std::move(function);
    return autoreleased(action);
}
CallFuncN* CallFuncN::clone() const {
    return create(function_);
}
void CallFuncN::update(float) {
    // With no node to pass, the call is skipped; fired_ is already set, so the action still counts
    // as done.
    if (!function_ || !target_) return;
    RefPtr<CallFuncN> self(this);
    RefPtr<Node> node(target_);
    function_(node.get());
}

}  // namespace lumi
