/*
 * Drives the game loop: each call to frame() moves the clock, runs queued work and input, updates
 * timers and actions, applies a scene change or fade step, and draws. Scene requests, work and
 * input are only stored when they arrive and take effect at their own step of a later or current
 * frame. The work and input queues are shared between threads under one mutex; the other state has
 * no lock and belongs to the loop. While a fade runs, outgoing_ holds the leaving scene beside
 * running_, and its being set is what marks a transition.
 */
#include "platform/core/Stage.hpp"

#include "platform/actions/Action.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/FrameHooks.hpp"
#include "platform/core/Memory.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/input/Touch.hpp"
#include "platform/storage/WriteBatch.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi {

Stage::Stage() = default;
Stage::~Stage() = default;

Stage& Stage::instance() {
    // Never destroyed: nodes released during static destruction still reach their services.
    static Stage* stage = new Stage();
    return *stage;
}

namespace {
// Asks direct children only, in list order, and falls back to the scene's type name when none
// gives a game class.
std::string sceneName(const Scene* scene) {
    for (const auto& child : scene->getChildren()) {
        std::string name = child->gameClassName();
        if (!name.empty()) return name;
    }
    return scene->typeName();
}
}  // namespace

std::string Stage::getRunningSceneName() const {
    return running_ ? sceneName(running_.get()) : std::string();
}

void Stage::runWithScene(Scene* scene) {
    replaceScene(scene);
}

// Only records the request; switchScenes() acts on it. The RefPtr keeps an autoreleased scene
// alive until then. A second request before the switch replaces the first, whose scene is released
// without ever being entered.
void Stage::replaceScene(Scene* scene) {
    if (!scene) return;
    pending_ = PendingScene{RefPtr<Scene>(scene), std::nullopt, Color3B::black()};
}

void Stage::replaceSceneWithFade(Scene* scene, float duration, Color3B color) {
    if (!scene) return;
    pending_ = PendingScene{RefPtr<Scene>(scene), duration, color};
}

FrameView Stage::frameView() const {
    FrameView view;
    view.scene = running_.get();
    view.design = designSize_;
    if (overlay_) {
        overlayContent_.node = overlay_.get();
        view.overlay = &overlayContent_;
    }
    // The first half of a fade shows the old scene darkening, the second half the new one
    // brightening. With a duration of 2, 0.5 seconds in gives p = 0.25 and the old scene at black
    // 0.5; 1.5 seconds in gives p = 0.75 and the new scene, again at 0.5.
    if (outgoing_ && fadeDuration_ > 0) {
        auto p = static_cast<float>(fadeElapsed_ / fadeDuration_);
        view.fadeColor = fadeColor_;
        if (p < 0.5f) {
            view.scene = outgoing_.get();
            view.fadeBlack = p * 2;
        } else {
            view.fadeBlack = std::max(0.0f, 1 - (p - 0.5f) * 2);
        }
    }
    return view;
}

void Stage::OverlayContent::visitFrame(RenderQueue& queue) {
    node->visit(queue, AffineTransform::identity());
}

void Stage::setOverlay(Node* overlay) {
    overlay_ = RefPtr<Node>(overlay);
}

// Scales each axis on its own and flips y, since window pixels count down from the top. With a
// 1536x2048 window and a 768x1024 design, pixel (100, 48) becomes (50, 1000). The window size must
// not be zero.
Vec2 Stage::windowToDesign(Vec2 pixels) const {
    return {pixels.x * designSize_.width / windowSize_.width,
            (windowSize_.height - pixels.y) * designSize_.height / windowSize_.height};
}

Vec2 Stage::designToWindow(Vec2 point) const {
    return {point.x * windowSize_.width / designSize_.width,
            windowSize_.height - point.y * windowSize_.height / designSize_.height};
}

void Stage::advanceClock(double seconds) {
    totalTime_ += seconds;
    Trace::instance().setTime(totalTime_);
    AudioEngine::instance().advanceTo(totalTime_);
}

void Stage::runOnLoop(std::function<void()> work) {
    std::lock_guard lock(queueMutex_);
    queued_.push_back(std::move(work));
}

void Stage::queueTouch(EventDispatcher::TouchPhase phase, int id, Vec2 windowPixels) {
    QueuedInput in;
    in.phase = phase;
    in.id = id;
    in.pixels = windowPixels;
    std::lock_guard lock(queueMutex_);
    input_.push_back(in);
}

void Stage::queueKey(KeyCode key, bool pressed) {
    QueuedInput in;
    in.isKey = true;
    in.key = key;
    in.pressed = pressed;
    std::lock_guard lock(queueMutex_);
    input_.push_back(in);
}

// Queued keys survive. The lock is dropped before the dispatcher runs, so a listener that queues
// work or input in response does not deadlock.
void Stage::cancelTouches() {
    {
        std::lock_guard lock(queueMutex_);
        std::erase_if(input_, [](const QueuedInput& in) { return !in.isKey; });
    }
    dispatcher_.cancelAllTouches();
}

void Stage::addEndOfFrameHook(std::function<void()> hook) {
    FrameHooks::instance().addEndOfFrame(std::move(hook));
}

void Stage::addFrameDemand(std::function<bool()> demand) {
    FrameHooks::instance().addDemand(std::move(demand));
}

// A skipped frame leaves frameSkipped_ set, which lets drawSkippedFrame() draw it later, at most
// once. Demands are asked only when drawing on demand is on.
void Stage::drawStep() {
    frameSkipped_ = false;
    if (!renderer_) return;
    bool draw = !drawOnDemand_ || FrameHooks::instance().isDemanded();
    if (draw) {
        renderer_->drawFrame(frameView());
        ++drawnFrames_;
    } else {
        renderer_->skipFrame(frameView());
        frameSkipped_ = true;
    }
}

void Stage::drawSkippedFrame() {
    if (!frameSkipped_ || !renderer_) return;
    frameSkipped_ = false;
    renderer_->drawFrame(frameView());
    ++drawnFrames_;
    // What the drawing made for itself goes, as at the end of a frame.
    AutoreleasePool::instance().drain();
}

void Stage::addPurgeHook(std::function<void()> hook) {
    FrameHooks::instance().addPurge(std::move(hook));
}

void Stage::purgeCachedData() {
    FrameHooks::instance().purge();
    releaseHeap_ = true;
}

// Swapping the queue out keeps the lock short and lets work call runOnLoop() itself; what it adds
// waits for the next frame.
void Stage::drainQueuedWork() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(queueMutex_);
        work.swap(queued_);
    }
    for (auto& w : work)
        w();
}

void Stage::dispatchInput() {
    std::deque<QueuedInput> input;
    {
        std::lock_guard lock(queueMutex_);
        input.swap(input_);
    }
    for (const QueuedInput& in : input) {
        if (in.isKey) {
            ++inputCounts_.keys;
            dispatcher_.dispatchKey(in.key, in.pressed);
        } else {
            // Counted before dispatch, whether or not input is enabled. Pixels are converted here,
            // so the window and design sizes of this moment apply.
            ++inputCounts_.touches[static_cast<size_t>(in.phase)];
            dispatcher_.dispatchTouch(in.phase, in.id, windowToDesign(in.pixels));
        }
    }
}

void Stage::finishFade() {
    // The local reference keeps the old scene alive through its exit calls, while isInTransition()
    // already reports false to them.
    RefPtr<Scene> old = std::move(outgoing_);
    outgoing_.reset();
    old->onExit();
    old->cleanup();
    releaseHeap_ = true;
    if (running_) running_->onEnterTransitionDidFinish();
    dispatcher_.setEnabled(true);
}

void Stage::startScene(PendingScene pending) {
    // A switch during a fade ends that fade at once, so the scene that was fading in gets its
    // onEnterTransitionDidFinish before it becomes the one to leave.
    if (outgoing_) finishFade();
    RefPtr<Scene> old = running_;
    running_ = pending.scene;
    Trace::instance().scene(
        sceneName(running_.get()),
        pending.fade ? std::optional<double>(floatForJson(*pending.fade)) : std::nullopt);
    // The leaving scene's loops and voice lines end as it starts to be left, however it is left.
    AudioEngine::instance().sceneChanged(old.get(), running_.get());
    // With no scene to leave there is nothing to fade from, so the switch is immediate. In a fade
    // both scenes run together; otherwise the old one exits and is cleaned up before the new one
    // enters.
    if (pending.fade && old) {
        outgoing_ = old;
        fadeDuration_ = *pending.fade;
        fadeElapsed_ = 0;
        fadeColor_ = pending.color;
        dispatcher_.setEnabled(false);
        // Told before the fade's first frame, so the leaving scene can drop work that should
        // not outlive it while it keeps drawing and animating until the fade ends.
        outgoing_->onExitTransitionDidStart();
        running_->onEnter();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        releaseHeap_ = true;
    }
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
    // Matches the end of a real fade, which also turns input on; a plain replacement leaves that
    // setting alone.
    if (pending.fade) dispatcher_.setEnabled(true);
}

void Stage::switchScenes(float dt) {
    // The running fade advances before a new one can start, so a new fade is first drawn at zero
    // elapsed time. A 1 second fade with steps of 0.25 finishes on the fourth frame after it
    // starts.
    if (outgoing_) {
        fadeElapsed_ += dt;
        if (fadeElapsed_ + Scheduler::kTolerance >= fadeDuration_) finishFade();
    }
    if (pending_) {
        PendingScene next = std::move(*pending_);
        // Cleared before the scene starts, so a replaceScene() call made from onEnter is kept for
        // the next frame.
        pending_.reset();
        startScene(std::move(next));
    }
}

// The pool is drained after runFrame() returns, when its write batch has ended too. The flag folds
// several scene exits and purges into one heap release, made after the drain has dropped its
// references.
void Stage::frame(double dt) {
    runFrame(dt);
    AutoreleasePool::instance().drain();
    // What a scene that went, or a purge, freed is handed back once the frame has let it go.
    if (releaseHeap_) {
        releaseHeap_ = false;
        releaseFreeMemory();
    }
}

void Stage::runFrame(double dt) {
    FrameHooks::instance().frameStarted();
    // Lives until the function returns, so it spans every step below, end-of-frame hooks included.
    WriteBatch batch;
    ++frames_;
    totalTime_ += dt;
    Trace::instance().setTime(totalTime_);
    AudioEngine::instance().advanceTo(totalTime_);
    auto fdt = static_cast<float>(dt);

    scheduler_.beginFrame();
    drainQueuedWork();
    dispatchInput();
    scheduler_.update(fdt);
    actionManager_.update(fdt);
    switchScenes(fdt);
    drawStep();
    FrameHooks::instance().runEndOfFrame();
}

void Stage::setWindowSize(Size pixels) {
    // An unchanged size sends no notice. A new one is stored first, so the application already
    // reads it from getWindowSize() when told.
    if (pixels == windowSize_) return;
    windowSize_ = pixels;
    if (Application* app = Application::getInstance(); app && app->hasLaunched())
        app->applicationScreenSizeChanged(pixels);
}

// Scenes exit and are cleaned up while the scheduler, action manager and dispatcher still hold
// their entries; those are cleared afterwards.
void Stage::reset() {
    pending_.reset();
    AudioEngine::instance().sceneChanged(running_.get(), nullptr);
    if (outgoing_) {
        outgoing_->onExit();
        outgoing_->cleanup();
        outgoing_.reset();
    }
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_.reset();
    }
    overlay_.reset();
    scheduler_.clear();
    actionManager_.clear();
    dispatcher_.removeAllEventListeners();
    {
        std::lock_guard lock(queueMutex_);
        queued_.clear();
        input_.clear();
    }
    // A fade cut short above never reaches finishFade(), so input would otherwise stay off.
    dispatcher_.setEnabled(true);
    totalTime_ = 0;
    frames_ = 0;
    inputCounts_ = {};
    frameSkipped_ = false;
    animating_ = true;
    AutoreleasePool::instance().drain();
}

}  // namespace lumi
