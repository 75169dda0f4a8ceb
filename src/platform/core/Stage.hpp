#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/actions/ActionManager.hpp"
#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"
#include "platform/input/Event.hpp"
#include "platform/input/EventDispatcher.hpp"
#include "platform/render/FrameRenderer.hpp"
#include "platform/scheduler/Scheduler.hpp"

namespace lumi {

class Scene;

class Node;

// Runs the scenes and the loop. One frame, in order: work queued with runOnLoop; queued input;
// timers, per-frame updates and actions; the scene switch or fade step; drawing; end-of-frame work
// (completion of saves and captures); the autorelease pool.
class Stage {
  public:
    static Stage& instance();

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actionManager_; }
    EventDispatcher& eventDispatcher() { return dispatcher_; }

    // --- Scenes -----------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Old scene to black over d/2, new scene up from black over d/2. The new scene is entered
    // and running from the first frame of the fade; the old one is told that its exit transition
    // starts (onExitTransitionDidStart) then, and exits when the fade ends. Input is off
    // during the fade and switched on, globally, at its end.
    void replaceSceneWithFade(Scene* scene, float duration, Color3B color = Color3B::black());
    Scene* getRunningScene() const { return running_.get(); }
    // The running scene by its game class (its first child that names one), else its type; the
    // name the trace's scene events give. Empty without a scene.
    std::string getRunningSceneName() const;
    bool isInTransition() const { return outgoing_ != nullptr; }
    FrameView frameView() const;
    // A host's own picture (a dialog) drawn over every scene and fade, in design points; no
    // scene's node and no input of the game's. Null removes it.
    void setOverlay(Node* overlay);
    Node* getOverlay() const { return overlay_.get(); }

    // --- Window and design resolution -------------------------------------------------------
    // A change after launch reaches the application (applicationScreenSizeChanged).
    void setWindowSize(Size pixels);
    Size getWindowSize() const { return windowSize_; }
    // Stretched to the whole window in both directions (exact fit).
    void setDesignResolution(Size design) { designSize_ = design; }
    Size getDesignResolution() const { return designSize_; }
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float getContentScaleFactor() const { return contentScale_; }
    // Window pixels (origin top-left, as a device reports them) to design points and back.
    Vec2 windowToDesign(Vec2 pixels) const;
    Vec2 designToWindow(Vec2 point) const;

    // --- Loop -------------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    double getTotalTime() const { return totalTime_; }
    uint64_t getFrameCount() const { return frames_; }
    // Advances the clock without running a frame (the app is in the background).
    void advanceClock(double seconds);
    // Runs one frame of the given length.
    void frame(double dt);

    // Thread-safe; the work runs at the start of the next frame on the loop thread.
    void runOnLoop(std::function<void()> work);
    // Input from the host, in window pixels; dispatched in the input step of the next frame.
    void queueTouch(EventDispatcher::TouchPhase phase, int id, Vec2 windowPixels);
    void queueKey(KeyCode key, bool pressed);
    // The system took the touches away: queued touch input is dropped and every finger still
    // down is cancelled at once, before the loop stops.
    void cancelTouches();
    // Queued input that has reached the dispatcher, by touch phase (indexed by TouchPhase) and
    // keys: lets a host see that input crossing threads is neither lost nor doubled.
    struct InputCounts {
        uint64_t touches[4] = {};
        uint64_t keys = 0;
    };
    InputCounts getInputCounts() const { return inputCounts_; }

    void setFrameRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    FrameRenderer* getFrameRenderer() const { return renderer_; }
    // Work run after drawing, every frame (save and capture completion); the engine's own
    // services add theirs to FrameHooks, and both run in one order.
    void addEndOfFrameHook(std::function<void()> hook);

    // On demand, a frame is rasterised only when something reads it: a demand asks for it at the
    // drawing step, or the host calls drawSkippedFrame before reading the framebuffer. Off (the
    // default), every frame is drawn, as a window shows them.
    void setDrawOnDemand(bool on) { drawOnDemand_ = on; }
    bool isDrawingOnDemand() const { return drawOnDemand_; }
    // Asked at the drawing step of each frame; true rasterises that frame. Work that reads the
    // frame, or changes the scene after drawing, registers one.
    void addFrameDemand(std::function<bool()> demand);
    // Rasterises the last frame now when its drawing was skipped. A host calls it before it reads
    // the framebuffer, and before game code runs between frames, so the picture is the one the
    // drawing step would have made. Drains the autorelease pool afterwards.
    void drawSkippedFrame();
    uint64_t getDrawnFrameCount() const { return drawnFrames_; }
    // Caches that drop what no node uses.
    void addPurgeHook(std::function<void()> hook);
    void purgeCachedData();

    // Forgets every scene, timer, action, listener and queued work (between test runs).
    void reset();

  private:
    Stage();
    ~Stage();

    struct PendingScene {
        RefPtr<Scene> scene;
        std::optional<float> fade;
        Color3B color;
    };
    struct QueuedInput {
        bool isKey = false;
        EventDispatcher::TouchPhase phase{};
        int id = 0;
        Vec2 pixels;
        KeyCode key{};
        bool pressed = false;
    };

    void drainQueuedWork();
    void dispatchInput();
    void switchScenes(float dt);
    void startScene(PendingScene pending);
    void finishFade();
    void drawStep();
    void runFrame(double dt);

    Scheduler scheduler_;
    ActionManager actionManager_;
    // A scene went or caches were purged: the heap's free pages go back after this frame.
    bool releaseHeap_ = false;
    EventDispatcher dispatcher_;

    RefPtr<Scene> running_;
    RefPtr<Scene> outgoing_;
    RefPtr<Node> overlay_;
    // The overlay as a frame's content, drawn over the scene and the fade.
    struct OverlayContent final : FrameContent {
        Node* node = nullptr;
        void visitFrame(RenderQueue& queue) override;
    };
    mutable OverlayContent overlayContent_;
    std::optional<PendingScene> pending_;
    // Double: a float sum of frame intervals ends fades of two seconds or more a frame late.
    double fadeDuration_ = 0;
    double fadeElapsed_ = 0;
    Color3B fadeColor_;

    Size windowSize_{768, 1024};
    Size designSize_{768, 1024};
    float contentScale_ = 1;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    double totalTime_ = 0;
    uint64_t frames_ = 0;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
    std::deque<QueuedInput> input_;
    InputCounts inputCounts_;

    FrameRenderer* renderer_ = nullptr;
    bool drawOnDemand_ = false;
    bool frameSkipped_ = false;
    uint64_t drawnFrames_ = 0;
};

}  // namespace lumi
