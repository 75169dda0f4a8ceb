#pragma once

#include <jni.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/jni/HostSurfaceContext.hpp"
#include "hosts/jni/JniHostBackend.hpp"
#include "hosts/jni/JniStrings.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Types.hpp"
#include "platform/input/EventDispatcher.hpp"
#include "platform/render/Renderer.hpp"

// The state of the JNI library and the life cycle the host drives the game with, shared by the
// natives of the product and those of the test hooks.
//
// The game runs on one thread at a time. A host with a GL surface (an Android app) makes its GL
// thread the game's: nativeSurfaceCreated launches the game there and nativeDrawFrame runs each
// frame there, in the host's context. The test hooks can run it on a loop thread of the library's
// own instead. Every native may be called on any Java thread. The life-cycle natives (pause,
// resume, stop, the surface's size) act at once: from another thread they wait for the frame in
// progress to end, then act on the calling thread, because a host's GL thread may draw no frame
// again (a paused GLSurfaceView). Input and the game's own natives are queued for the next frame.
namespace lumi::jni {

struct StartOptions {
    std::string dataDir;
    std::string assetDir;
    std::string tracePath;
    Size window;
    bool family = false;
};

enum class State { Idle, Running };
// Which thread runs the game: the library's own loop (test hooks), or the host's surface thread.
enum class Driver { None, OwnLoop, HostSurface };

using Work = std::function<void()>;

// Process-wide, never destroyed: the JVM may call a native while the process exits.
struct Library {
    JavaVM* vm = nullptr;
    // Global reference, taken on a Java thread.
    jclass activity = nullptr;

    // Taken before `game` where both are.
    std::mutex lifecycle;
    State state = State::Idle;
    // Counts launches (the first game is 1), so that a stop queued for one game never ends a
    // later one.
    uint64_t generation = 0;
    // The game that a stop from inside a frame ends before the surface's next frame; 0: none.
    std::atomic<uint64_t> pendingStop{0};
    std::shared_ptr<JniHostBackend> backend;
    std::shared_ptr<HostBackend> previousBackend;
    // Given by the host before its surface launches the game; kept for a launch again.
    StartOptions hostOptions;

    std::atomic<Driver> driver{Driver::None};
    std::atomic<std::thread::id> surfaceThread{};
    // Held by every frame of the surface, and by another thread while it acts on the game.
    std::recursive_timed_mutex game;
    // Work handed to the surface thread, run before its next frame.
    std::mutex surfaceMutex;
    std::vector<Work> surfaceWork;

    // The test hooks' loop: runs work there and waits (false when it does not run), and ends it.
    std::function<bool(const Work&)> runOnOwnLoop;
    std::function<void()> stopOwnLoop;

    // The game's thread only (or under `game`).
    std::unique_ptr<Application> app;
    std::string tracePath;
    bool paused = false;
    std::unique_ptr<HostSurfaceContext> surface;
    std::unique_ptr<Renderer> renderer;
    std::optional<std::chrono::steady_clock::time_point> lastFrame;
    bool inFrame = false;
};

Library& library();

// One line per distinct text: natives called every frame must not flood the log.
void logOnce(const std::string& text);

// Runs the body of a native; an exception ends in a log line and the neutral answer, never in
// the JVM.
void logNativeFailure(const char* native, const char* what) noexcept;
template <typename Result, typename Body>
Result guarded(const char* native, Result neutral, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        logNativeFailure(native, e.what());
    } catch (...) {
        logNativeFailure(native, nullptr);
    }
    return neutral;
}
template <typename Body>
void guardedVoid(const char* native, Body&& body) noexcept {
    guarded(native, 0, [&] {
        body();
        return 0;
    });
}
void runSafely(const Work& work);

bool onSurfaceThread();
void queueForSurface(Work work);
// Runs `work` on the game's thread and waits for it; false (with a log line) when the game is
// not running or its surface drew no frame in time.
bool onGameThread(const char* native, const Work& work);
// Runs `work` on the game's thread without waiting: at once on that thread, else before the next
// frame.
void soonOnGameThread(const char* native, Work work);

// A path from Java: null and empty give "", and a path that is too long or holds a NUL is refused
// with a log line.
bool readPath(JNIEnv* env, jstring text, const char* native, const char* what, std::string& out);
// The host's launch options change only before the game starts.
jboolean setHostOptions(const char* native, const std::function<void(StartOptions&)>& change);
bool validWindow(const char* native, jint width, jint height);
bool takeActivity(JNIEnv* env, jclass activity, const char* native);

// The Java host's calls for a game about to launch (on a Java thread).
void useJavaHost();
// With the stage's frame renderer set up by the caller. The trace, the host's sound, the
// directories, the store, then the application.
bool launch(const StartOptions& options);
// Ends the game on the calling thread; GL objects are let go only where their context is
// current. The driver's own clean-up is the caller's.
void shutDown();
// After shutDown: no thread drives the game any more, the host backend from before the game is
// back, and the next launch starts a fresh game.
void markStopped();
// One frame of `dt` seconds; while the game is not animating only its clock runs.
void advance(double dt);

jboolean surfaceCreated(JNIEnv* env, jclass activity, jint width, jint height);
void surfaceChanged(jint width, jint height);
void drawFrame();
void setPaused(const char* native, bool pause);
void stop();
void queueTouches(JNIEnv* env, const char* native, EventDispatcher::TouchPhase phase, jintArray ids,
                  jfloatArray xs, jfloatArray ys);

}  // namespace lumi::jni
