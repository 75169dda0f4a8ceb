// The natives of the host activity class and the life cycle the host drives the game with.
//
// The game runs on one thread, in one of two ways. A host with a GL surface (an Android app) makes
// its GL thread the game's: nativeSurfaceCreated launches the game there and nativeDrawFrame runs
// each frame there, in the host's context. A host without one (tests, tools) calls nativeStart,
// and the library runs the game on a loop thread of its own, stepped by nativeStep. Every native
// may be called on any Java thread: the game's own natives and input only queue their work for the
// next frame (the two that return text answer at once); the others run theirs on the game's
// thread and wait for it.
//
// Strings from Java are outside input: only a bounded prefix is read, a short prefix is logged,
// and a path holding a NUL is refused. No C++ exception leaves a native: it is logged and the
// native returns its neutral value.

#include <EGL/egl.h>
#include <jni.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildSettings.hpp"
#include "JniNames.hpp"
#include "app/Globals.hpp"
#include "bridge/CommanBridge.hpp"
#include "bridge/Natives.hpp"
#include "hosts/headless/Runner.hpp"
#include "hosts/jni/EngineThread.hpp"
#include "hosts/jni/HostSurfaceContext.hpp"
#include "hosts/jni/JniHostBackend.hpp"
#include "hosts/jni/JniStrings.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Inspection.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Host.hpp"
#include "platform/render/RenderThreads.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi::jni {
namespace {

using nlohmann::json;

constexpr const char* kLoopThreadName = "lumi-loop";
constexpr size_t kTraceTailLines = 1000;
constexpr jint kMaxWindowSide = 16384;
// Query and operation names are short; a longer string is unknown whatever it holds.
constexpr size_t kMaxNameUnits = 128;
// Directories, the trace file and shared pictures.
constexpr size_t kMaxPathUnits = 4096;
constexpr jsize kMaxPointers = 16;
// A frame after a stall (a debugger, a slow surface) advances the game this much at most, so
// timers and fades never jump.
constexpr double kMaxFrameSeconds = 0.1;
// How long a native from another thread waits for the next frame of a host's surface.
constexpr auto kHandOffWait = std::chrono::seconds(5);

struct StartOptions {
    std::string dataDir;
    std::string assetDir;
    std::string tracePath;
    Size window;
};

enum class State { Idle, Running, Stopped };
// Which thread runs the game: the library's own loop, or the thread of the host's surface.
enum class Driver { None, OwnLoop, HostSurface };

// Process-wide, never destroyed: the JVM may call a native while the process exits.
struct Library {
    JavaVM* vm = nullptr;
    // Global reference, taken on a Java thread.
    jclass activity = nullptr;

    std::mutex lifecycle;
    State state = State::Idle;
    EngineThread loop;
    std::shared_ptr<JniHostBackend> backend;
    std::shared_ptr<HostBackend> previousBackend;
    // Given by the host before its surface launches the game.
    StartOptions hostOptions;

    std::atomic<Driver> driver{Driver::None};
    std::atomic<std::thread::id> surfaceThread{};
    // Work handed to the surface thread, run before its next frame.
    std::mutex surfaceMutex;
    std::vector<std::function<void()>> surfaceWork;

    // Game thread only.
    std::unique_ptr<Application> app;
    std::string tracePath;
    bool paused = false;
    std::unique_ptr<HostSurfaceContext> surface;
    std::unique_ptr<Renderer> renderer;
    std::optional<std::chrono::steady_clock::time_point> lastFrame;
    bool inFrame = false;
};

Library& library() {
    static auto* lib = new Library();
    return *lib;
}

// One line per distinct text: natives called every frame must not flood the log.
void logOnce(const std::string& text) {
    static std::mutex mutex;
    static std::set<std::string> said;
    {
        std::lock_guard lock(mutex);
        if (!said.insert(text).second) return;
    }
    log("jni", text);
}

// Runs the body of a native; an exception ends in a log line and the neutral answer, never in
// the JVM.
template <typename Result, typename Body>
Result guarded(const char* native, Result neutral, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        try {
            log("jni", std::string(native) + " failed: " + forLog(e.what(), 80));
        } catch (...) {
        }
    } catch (...) {
        try {
            log("jni", std::string(native) + " failed");
        } catch (...) {
        }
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

void runSafely(const std::function<void()>& work) {
    guardedVoid("game thread work", work);
}

bool onSurfaceThread() {
    Library& lib = library();
    return lib.driver.load() == Driver::HostSurface &&
           lib.surfaceThread.load() == std::this_thread::get_id();
}

void queueForSurface(std::function<void()> work) {
    Library& lib = library();
    std::lock_guard lock(lib.surfaceMutex);
    lib.surfaceWork.push_back(std::move(work));
}

void runSurfaceWork() {
    Library& lib = library();
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(lib.surfaceMutex);
        work.swap(lib.surfaceWork);
    }
    for (auto& w : work)
        runSafely(w);
}

// Runs `work` on the surface thread before its next frame and waits for it. False when no frame
// came within kHandOffWait: the work is then dropped, never run late.
bool handOffToSurface(const std::function<void()>& work) {
    struct HandOff {
        std::mutex mutex;
        std::condition_variable changed;
        enum class Step { Queued, Running, Finished, Dropped } step = Step::Queued;
    };
    auto handOff = std::make_shared<HandOff>();
    // `work` is borrowed: it runs only while this function waits for it.
    queueForSurface([handOff, &work] {
        {
            std::lock_guard lock(handOff->mutex);
            if (handOff->step == HandOff::Step::Dropped) return;
            handOff->step = HandOff::Step::Running;
        }
        runSafely(work);
        {
            std::lock_guard lock(handOff->mutex);
            handOff->step = HandOff::Step::Finished;
        }
        handOff->changed.notify_all();
    });
    std::unique_lock lock(handOff->mutex);
    auto finished = [&] { return handOff->step == HandOff::Step::Finished; };
    if (handOff->changed.wait_for(lock, kHandOffWait, finished)) return true;
    if (handOff->step == HandOff::Step::Queued) {
        handOff->step = HandOff::Step::Dropped;
        return false;
    }
    handOff->changed.wait(lock, finished);
    return true;
}

// Runs `work` on the game's thread and waits for it; false (with a log line) when the game is not
// running or its surface drew no frame in time.
bool onGameThread(const char* native, const std::function<void()>& work) {
    Library& lib = library();
    switch (lib.driver.load()) {
        case Driver::OwnLoop:
            if (lib.loop.run(work)) return true;
            break;
        case Driver::HostSurface:
            if (onSurfaceThread()) {
                runSafely(work);
                return true;
            }
            if (handOffToSurface(work)) return true;
            log("jni", std::string(native) + ": the surface drew no frame in time; call dropped");
            return false;
        case Driver::None:
            break;
    }
    log("jni", std::string(native) + ": the game is not running");
    return false;
}

// Runs `work` on the game's thread without waiting for it: at once on that thread, else before
// the next frame. The host's UI thread must never wait for its GL thread.
void soonOnGameThread(const char* native, std::function<void()> work) {
    Library& lib = library();
    switch (lib.driver.load()) {
        case Driver::OwnLoop:
            if (lib.loop.run(work)) return;
            break;
        case Driver::HostSurface:
            if (onSurfaceThread())
                runSafely(work);
            else
                queueForSurface(std::move(work));
            return;
        case Driver::None:
            break;
    }
    logOnce(std::string(native) + ": the game is not running");
}

// A path from Java: null and empty give "", and a path that is too long or holds a NUL (which
// would cut it short in the file system's calls) is refused with a log line.
bool readPath(JNIEnv* env, jstring text, const char* native, const char* what, std::string& out) {
    JavaText path = readJavaText(env, text, kMaxPathUnits);
    if (path.cut) {
        log("jni", std::string(native) + ": the " + what + " is longer than " +
                       std::to_string(kMaxPathUnits) + " characters; refused");
        return false;
    }
    if (path.utf8.find('\0') != std::string::npos) {
        log("jni", std::string(native) + ": the " + what +
                       " holds a NUL character; refused: " + forLog(path));
        return false;
    }
    out = std::move(path.utf8);
    return true;
}

// The host's launch options change only before the game starts.
jboolean setHostOptions(const char* native, const std::function<void(StartOptions&)>& change) {
    Library& lib = library();
    std::lock_guard lock(lib.lifecycle);
    if (lib.state != State::Idle) {
        log("jni", std::string(native) + ": only before the game starts");
        return JNI_FALSE;
    }
    change(lib.hostOptions);
    return JNI_TRUE;
}

bool validWindow(const char* native, jint width, jint height) {
    if (width >= 1 && height >= 1 && width <= kMaxWindowSide && height <= kMaxWindowSide)
        return true;
    log("jni", std::string(native) + ": the window size is outside 1 to 16384 pixels");
    return false;
}

// Before the game's first frame the bridge must call Java through the activity class, which only a
// Java thread's class loader finds.
bool takeActivity(JNIEnv* env, jclass activity, const char* native) {
    Library& lib = library();
    if (!lib.activity) lib.activity = static_cast<jclass>(env->NewGlobalRef(activity));
    if (lib.activity) return true;
    env->ExceptionClear();
    log("jni", std::string(native) + ": no reference to the activity class");
    return false;
}

void useJavaHost() {
    Library& lib = library();
    lib.previousBackend = Host::instance().backend();
    lib.backend =
        std::make_shared<JniHostBackend>(lib.vm, lib.activity, build::kAppActivityClassName);
    Host::instance().setBackend(lib.backend);
}

bool launch(const StartOptions& options) {
    Library& lib = library();
    if (!options.tracePath.empty()) {
        if (Trace::instance().open(options.tracePath))
            lib.tracePath = options.tracePath;
        else
            log("jni", "cannot write the trace to " + options.tracePath);
    }
    FileUtils& files = FileUtils::instance();
    if (!options.assetDir.empty()) files.setAssetDirectory(options.assetDir);
    files.setWritablePath(options.dataDir.empty() ? files.getWritablePath() : options.dataDir);
    files.removeStaleTemporaries();
    KeyValueStore::instance().load(files.getWritablePath() + KeyValueStore::kDefaultFileName);

    Stage& stage = Stage::instance();
    stage.setWindowSize(options.window);
    if (lib.renderer)
        stage.setFrameRenderer(lib.renderer.get());
    else
        installHeadlessRenderer(stage);

    lib.app.reset(createApplication());
    lib.app->initGLContextAttrs();
    return launchApplication(*lib.app);
}

void shutDown() {
    Library& lib = library();
    KeyValueStore::instance().flush();
    stopRenderThreads();
    Stage::instance().reset();
    AutoreleasePool::instance().drain();
    lib.app.reset();
    Trace::instance().close();
    if (lib.driver.load() == Driver::HostSurface) {
        // The context is the host's: the library only lets go of it.
        Stage::instance().setFrameRenderer(nullptr);
        lib.renderer.reset();
        lib.surface.reset();
        lib.lastFrame.reset();
        return;
    }
    // The offscreen GL context is current on this thread, which ends now; released, it can be
    // torn down from the thread that exits the process.
    eglReleaseThread();
}

// One frame of `dt` seconds; while the game is not animating only its clock runs.
void advance(double dt) {
    Stage& stage = Stage::instance();
    if (stage.isAnimating())
        stage.frame(dt);
    else
        stage.advanceClock(dt);
}

// After shutDown: no thread drives the game any more, the host backend from before the game is
// back, and the game cannot start again in this process.
void markStopped() {
    Library& lib = library();
    lib.driver = Driver::None;
    lib.surfaceThread = std::thread::id();
    Host::instance().setBackend(lib.previousBackend);
    lib.state = State::Stopped;
}

void runFrames(jint frames) {
    for (jint i = 0; i < frames; ++i)
        advance(Stage::instance().getAnimationInterval());
}

json traceTail() {
    json events = json::array();
    const std::string& path = library().tracePath;
    if (path.empty()) return events;
    std::ifstream in(path);
    std::deque<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(std::move(line));
        if (lines.size() > kTraceTailLines) lines.pop_front();
    }
    for (const std::string& line : lines) {
        json event = json::parse(line, nullptr, false);
        if (!event.is_discarded()) events.push_back(std::move(event));
    }
    return events;
}

std::optional<json> query(const std::string& what) {
    if (what == "globals") return Inspection::instance().snapshot();
    if (what == "kv") return KeyValueStore::instance().snapshot();
    if (what == "trace-tail") return traceTail();
    if (what == "audio") {
        AudioEngine& audio = AudioEngine::instance();
        return json{{"music", floatForJson(audio.getBackgroundMusicVolume())},
                    {"effects", floatForJson(audio.getEffectsVolume())}};
    }
    if (what == "stage") {
        Stage& stage = Stage::instance();
        Size window = stage.getWindowSize();
        Stage::InputCounts input = stage.getInputCounts();
        using Phase = EventDispatcher::TouchPhase;
        auto touches = [&](Phase phase) { return input.touches[static_cast<size_t>(phase)]; };
        return json{{"frames", stage.getFrameCount()},
                    {"time", stage.getTotalTime()},
                    {"scene", Stage::instance().getRunningSceneName()},
                    {"window", {window.width, window.height}},
                    {"animating", stage.isAnimating()},
                    {"touches",
                     {{"began", touches(Phase::Began)},
                      {"moved", touches(Phase::Moved)},
                      {"ended", touches(Phase::Ended)},
                      {"cancelled", touches(Phase::Cancelled)}}},
                    {"keys", input.keys}};
    }
    if (what == "host") {
        JniHostBackend::Stats stats = library().backend->stats();
        return json{{"calls", stats.calls}, {"skipped", stats.skipped}, {"threw", stats.threw}};
    }
    return std::nullopt;
}

// What the host-call native can make the bridge do, by the bridge operation's name.
bool callHost(const std::string& operation, const std::optional<std::string>& argument) {
    using Operation = void (CommanBridge::*)();
    static const std::map<std::string, Operation> operations = {
        {"showExitDialog", &CommanBridge::showExitDialog},
        {"showLoadingBar", &CommanBridge::showLoadingBar},
        {"Ads_No_Display", &CommanBridge::Ads_No_Display},
        {"loadBanner", &CommanBridge::loadBanner},
        {"hideBannerAd", &CommanBridge::hideBannerAd},
        {"showFullAd", &CommanBridge::showFullAd},
    };
    CommanBridge* bridge = CommanBridge::getInstance();
    if (auto it = operations.find(operation); it != operations.end()) {
        (bridge->*(it->second))();
        return true;
    }
    if (operation == "openShareSheet" || operation == "share") {
        // The bridge takes a C string: a NUL would cut the path and share another file.
        if (argument && argument->find('\0') != std::string::npos) {
            log("jni",
                "nativeCallHost: a path holding a NUL character is refused: " + forLog(*argument));
            return false;
        }
        // "share" is the settings panel's sequence without the screenshot.
        if (operation == "share") isShareRunning = true;
        bridge->openShareSheet(argument.value_or("").c_str());
        return true;
    }
    if (operation == "openURL") return Host::instance().openURL(argument.value_or(""));
    // "call NAME SIGNATURE": the activity's static method as given, with the argument if any.
    if (operation.starts_with("call ")) {
        size_t space = operation.find(' ', 5);
        if (space != std::string::npos) {
            std::string method = operation.substr(5, space - 5);
            std::string signature = operation.substr(space + 1);
            std::vector<HostArg> args;
            if (argument) args.emplace_back(*argument);
            if (signature.ends_with('Z'))
                return Host::instance().callStaticBooleanMethod(AppActivityClassName, method,
                                                                signature, args);
            Host::instance().callStaticVoidMethod(AppActivityClassName, method, signature, args);
            return true;
        }
    }
    log("jni", "nativeCallHost: unknown operation '" + forLog(operation) + "'");
    return false;
}

jboolean start(JNIEnv* env, jclass activity, const StartOptions& options) {
    Library& lib = library();
    if (lib.loop.isLoopThread() || onSurfaceThread()) {
        log("jni", "nativeStart: not from inside a host call");
        return JNI_FALSE;
    }
    std::lock_guard lock(lib.lifecycle);
    if (lib.state != State::Idle) {
        log("jni", lib.state == State::Running
                       ? "nativeStart: the game is running already"
                       : "nativeStart: the game ran once in this process and cannot start again");
        return JNI_FALSE;
    }
    if (!validWindow("nativeStart", static_cast<jint>(options.window.width),
                     static_cast<jint>(options.window.height)) ||
        !takeActivity(env, activity, "nativeStart"))
        return JNI_FALSE;

    useJavaHost();
    JavaVM* vm = lib.vm;
    lib.loop.start([vm] { currentEnv(vm, kLoopThreadName); }, {});
    lib.driver = Driver::OwnLoop;
    bool launched = false;
    lib.loop.run([&] { launched = launch(options); });
    if (!launched) {
        log("jni", "nativeStart: the game did not launch");
        lib.loop.run(shutDown);
        lib.loop.stop();
        markStopped();
        return JNI_FALSE;
    }
    lib.state = State::Running;
    return JNI_TRUE;
}

// The host's surface, with its GL context current on this thread: the first one launches the
// game here; a later one (Android makes a new context after the app was paused) takes the place
// of the old, whose GL objects are gone: textures and programs are made again as they are drawn.
jboolean surfaceCreated(JNIEnv* env, jclass activity, jint width, jint height) {
    Library& lib = library();
    if (!validWindow("nativeSurfaceCreated", width, height)) return JNI_FALSE;
    if (lib.loop.isLoopThread() || (onSurfaceThread() && lib.inFrame)) {
        log("jni", "nativeSurfaceCreated: not from inside a frame or a host call");
        return JNI_FALSE;
    }
    std::lock_guard lock(lib.lifecycle);
    if (lib.state == State::Stopped || lib.driver.load() == Driver::OwnLoop) {
        log("jni", lib.state == State::Stopped
                       ? "nativeSurfaceCreated: the game ran once in this process"
                       : "nativeSurfaceCreated: the game runs on the library's loop (nativeStart)");
        return JNI_FALSE;
    }
    std::unique_ptr<HostSurfaceContext> surface = HostSurfaceContext::adoptCurrent(width, height);
    if (!surface) {
        log("jni", "nativeSurfaceCreated: no EGL context is current on this thread");
        return JNI_FALSE;
    }
    Size window{static_cast<float>(width), static_cast<float>(height)};
    auto renderer = std::make_unique<Renderer>(*surface);
    Stage& stage = Stage::instance();
    stage.setFrameRenderer(renderer.get());
    // The new renderer and context first: the old ones let go of nothing in a context that is
    // not current.
    lib.renderer = std::move(renderer);
    lib.surface = std::move(surface);
    lib.surfaceThread = std::this_thread::get_id();
    lib.lastFrame.reset();
    if (lib.state == State::Running) {
        stage.setWindowSize(window);
        return JNI_TRUE;
    }

    if (!takeActivity(env, activity, "nativeSurfaceCreated")) {
        stage.setFrameRenderer(nullptr);
        lib.renderer.reset();
        lib.surface.reset();
        return JNI_FALSE;
    }
    useJavaHost();
    StartOptions options = lib.hostOptions;
    options.window = window;
    lib.driver = Driver::HostSurface;
    if (!launch(options)) {
        log("jni", "nativeSurfaceCreated: the game did not launch");
        shutDown();
        markStopped();
        return JNI_FALSE;
    }
    lib.state = State::Running;
    return JNI_TRUE;
}

void stopSurfaceGame() {
    Library& lib = library();
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(lib.lifecycle);
        if (lib.state != State::Running || lib.driver.load() != Driver::HostSurface) return;
        shutDown();
        markStopped();
        std::lock_guard work(lib.surfaceMutex);
        dropped.swap(lib.surfaceWork);
    }
}

void stop() {
    Library& lib = library();
    // The loop cannot wait for itself.
    if (lib.loop.isLoopThread()) {
        log("jni", "nativeStop: not from inside a host call");
        return;
    }
    if (lib.driver.load() == Driver::HostSurface) {
        // A frame must not end under its own feet, and other threads do not reach into the
        // surface thread: the game stops before the surface's next frame.
        if (onSurfaceThread() && !lib.inFrame)
            stopSurfaceGame();
        else
            queueForSurface(stopSurfaceGame);
        return;
    }
    std::lock_guard lock(lib.lifecycle);
    if (lib.state != State::Running) return;
    lib.loop.run(shutDown);
    lib.loop.stop();
    markStopped();
}

// One frame of the host's surface: the work other threads handed over, then the game advanced by
// the real time since the last frame (capped) and drawn into the host's context.
void drawFrame() {
    Library& lib = library();
    if (lib.driver.load() != Driver::HostSurface) {
        logOnce("nativeDrawFrame: no surface runs the game");
        return;
    }
    if (!onSurfaceThread()) {
        logOnce("nativeDrawFrame: not on the thread of the surface");
        return;
    }
    if (lib.inFrame) {
        logOnce("nativeDrawFrame: frames cannot run inside a frame");
        return;
    }
    runSurfaceWork();
    if (lib.driver.load() != Driver::HostSurface) return;
    if (!lib.surface->makeCurrent()) {
        logOnce("nativeDrawFrame: the surface's GL context is not current on this thread");
        return;
    }
    Stage& stage = Stage::instance();
    auto now = std::chrono::steady_clock::now();
    double dt = stage.getAnimationInterval();
    if (lib.lastFrame)
        dt =
            std::min(std::chrono::duration<double>(now - *lib.lastFrame).count(), kMaxFrameSeconds);
    lib.lastFrame = now;
    lib.inFrame = true;
    struct FrameEnd {
        ~FrameEnd() { library().inFrame = false; }
    } frameEnd;
    advance(dt);
}

void surfaceChanged(jint width, jint height) {
    if (!validWindow("nativeSurfaceChanged", width, height)) return;
    soonOnGameThread("nativeSurfaceChanged", [width, height] {
        Library& lib = library();
        if (lib.surface) lib.surface->resize(width, height);
        Stage::instance().setWindowSize({static_cast<float>(width), static_cast<float>(height)});
    });
}

// The app goes to the background or comes back; a repeated call changes nothing.
void setPaused(const char* native, bool pause) {
    soonOnGameThread(native, [pause] {
        Library& lib = library();
        if (!lib.app || lib.paused == pause) return;
        lib.paused = pause;
        if (pause)
            lib.app->applicationDidEnterBackground();
        else
            lib.app->applicationWillEnterForeground();
    });
}

// Pointers of one touch event: ids and window pixels (origin top-left), one for one.
void queueTouches(JNIEnv* env, const char* native, EventDispatcher::TouchPhase phase, jintArray ids,
                  jfloatArray xs, jfloatArray ys) {
    if (library().driver.load() == Driver::None) {
        logOnce(std::string(native) + ": the game is not running");
        return;
    }
    if (!ids || !xs || !ys) {
        logOnce(std::string(native) + ": null pointer arrays are ignored");
        return;
    }
    jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != count || env->GetArrayLength(ys) != count || count < 1 ||
        count > kMaxPointers) {
        logOnce(std::string(native) + ": 1 to 16 pointers with an id, x and y each are expected");
        return;
    }
    jint idValues[kMaxPointers];
    jfloat xValues[kMaxPointers];
    jfloat yValues[kMaxPointers];
    env->GetIntArrayRegion(ids, 0, count, idValues);
    env->GetFloatArrayRegion(xs, 0, count, xValues);
    env->GetFloatArrayRegion(ys, 0, count, yValues);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        logOnce(std::string(native) + ": the pointer arrays could not be read");
        return;
    }
    Stage& stage = Stage::instance();
    for (jsize i = 0; i < count; ++i) {
        if (!std::isfinite(xValues[i]) || !std::isfinite(yValues[i])) {
            logOnce(std::string(native) + ": a pointer off any window is ignored");
            continue;
        }
        stage.queueTouch(phase, idValues[i], {xValues[i], yValues[i]});
    }
}

}  // namespace
}  // namespace lumi::jni

using namespace lumi;
using namespace lumi::jni;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return guarded("JNI_OnLoad", static_cast<jint>(JNI_ERR), [vm]() -> jint {
        Library& lib = library();
        lib.vm = vm;
        JNIEnv* env = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
        // Found here, on the thread loading the library, with the class loader that loads it;
        // the loop thread's own lookups would see only the system class loader.
        jclass local = env->FindClass(build::kAppActivityClassName);
        if (local) {
            lib.activity = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
        } else {
            env->ExceptionClear();
        }
        return JNI_VERSION_1_6;
    });
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    guardedVoid("JNI_OnUnload", [vm] {
        stop();
        Library& lib = library();
        JNIEnv* env = nullptr;
        if (lib.activity && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
            env->DeleteGlobalRef(lib.activity);
            lib.activity = nullptr;
        }
    });
}

// --- The game's natives --------------------------------------------------------------------

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(resetviewscale)(JNIEnv*, jclass, jfloat bannerHeight) {
    guardedVoid("resetviewscale", [=] { natives::resetviewscale(bannerHeight); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(resetviewscale1)(JNIEnv*, jclass) {
    guardedVoid("resetviewscale1", natives::resetviewscale1);
}

JNIEXPORT jstring JNICALL LUMI_JNI_NATIVE(initScaleVal)(JNIEnv* env, jclass) {
    return guarded("initScaleVal", jstring(nullptr),
                   [env] { return newString(env, natives::initScaleVal()); });
}

JNIEXPORT jstring JNICALL LUMI_JNI_NATIVE(initStartApp)(JNIEnv* env, jclass) {
    return guarded("initStartApp", jstring(nullptr),
                   [env] { return newString(env, natives::initStartApp()); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(rewardAdSuccessCallback)(JNIEnv*, jclass) {
    guardedVoid("rewardAdSuccessCallback", natives::rewardAdSuccessCallback);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(rewardAdFailedCallback)(JNIEnv*, jclass) {
    guardedVoid("rewardAdFailedCallback", natives::rewardAdFailedCallback);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(volumeOff)(JNIEnv*, jclass) {
    guardedVoid("volumeOff", natives::volumeOff);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(volumeOn)(JNIEnv*, jclass) {
    guardedVoid("volumeOn", natives::volumeOn);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(saveShareCallback)(JNIEnv*, jclass) {
    guardedVoid("saveShareCallback", natives::saveShareCallback);
}

// --- The host's surface, input and life cycle ------------------------------------------------

// Before the surface: the writable directory (the game's files and settings) and the asset
// directory; empty or null for the defaults. False, with nothing changed, once the game runs or
// for a path that is too long or holds a NUL.
JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeSetDirectories)(JNIEnv* env, jclass,
                                                                 jstring writableDir,
                                                                 jstring assetDir) {
    return guarded("nativeSetDirectories", jboolean(JNI_FALSE), [&]() -> jboolean {
        std::string writable;
        std::string assets;
        if (!readPath(env, writableDir, "nativeSetDirectories", "writable directory", writable) ||
            !readPath(env, assetDir, "nativeSetDirectories", "asset directory", assets))
            return JNI_FALSE;
        return setHostOptions("nativeSetDirectories", [&](StartOptions& options) {
            options.dataDir = std::move(writable);
            options.assetDir = std::move(assets);
        });
    });
}

// Test hook, before the surface: the trace file of the run (empty or null: none).
JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeSetTracePath)(JNIEnv* env, jclass,
                                                               jstring tracePath) {
    return guarded("nativeSetTracePath", jboolean(JNI_FALSE), [&]() -> jboolean {
        std::string path;
        if (!readPath(env, tracePath, "nativeSetTracePath", "trace path", path)) return JNI_FALSE;
        return setHostOptions("nativeSetTracePath",
                              [&](StartOptions& options) { options.tracePath = std::move(path); });
    });
}

JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeSurfaceCreated)(JNIEnv* env, jclass activity,
                                                                 jint width, jint height) {
    return guarded("nativeSurfaceCreated", jboolean(JNI_FALSE),
                   [&] { return surfaceCreated(env, activity, width, height); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeSurfaceChanged)(JNIEnv*, jclass, jint width,
                                                             jint height) {
    guardedVoid("nativeSurfaceChanged", [=] { surfaceChanged(width, height); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeDrawFrame)(JNIEnv*, jclass) {
    guardedVoid("nativeDrawFrame", drawFrame);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeTouchesBegan)(JNIEnv* env, jclass, jintArray ids,
                                                           jfloatArray xs, jfloatArray ys) {
    guardedVoid("nativeTouchesBegan", [&] {
        queueTouches(env, "nativeTouchesBegan", EventDispatcher::TouchPhase::Began, ids, xs, ys);
    });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeTouchesMoved)(JNIEnv* env, jclass, jintArray ids,
                                                           jfloatArray xs, jfloatArray ys) {
    guardedVoid("nativeTouchesMoved", [&] {
        queueTouches(env, "nativeTouchesMoved", EventDispatcher::TouchPhase::Moved, ids, xs, ys);
    });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeTouchesEnded)(JNIEnv* env, jclass, jintArray ids,
                                                           jfloatArray xs, jfloatArray ys) {
    guardedVoid("nativeTouchesEnded", [&] {
        queueTouches(env, "nativeTouchesEnded", EventDispatcher::TouchPhase::Ended, ids, xs, ys);
    });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeTouchesCancelled)(JNIEnv* env, jclass, jintArray ids,
                                                               jfloatArray xs, jfloatArray ys) {
    guardedVoid("nativeTouchesCancelled", [&] {
        queueTouches(env, "nativeTouchesCancelled", EventDispatcher::TouchPhase::Cancelled, ids, xs,
                     ys);
    });
}

// The back key was released; the game acts on the next frame.
JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeBackKeyReleased)(JNIEnv*, jclass) {
    guardedVoid("nativeBackKeyReleased", [] {
        if (library().driver.load() == Driver::None) {
            logOnce("nativeBackKeyReleased: the game is not running");
            return;
        }
        Stage::instance().queueKey(KeyCode::Back, true);
        Stage::instance().queueKey(KeyCode::Back, false);
    });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativePause)(JNIEnv*, jclass) {
    guardedVoid("nativePause", [] { setPaused("nativePause", true); });
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeResume)(JNIEnv*, jclass) {
    guardedVoid("nativeResume", [] { setPaused("nativeResume", false); });
}

// --- The library's own loop ----------------------------------------------------------------

// Launches the game on the library's loop thread: data and asset directories (empty: the
// defaults), the window in pixels, and a trace file (empty: none). False when it is running
// already, ran before, did not launch, or a path is too long or holds a NUL.
JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeStart)(JNIEnv* env, jclass activity,
                                                        jstring dataDir, jstring assetDir,
                                                        jint windowWidth, jint windowHeight,
                                                        jstring tracePath) {
    return guarded("nativeStart", jboolean(JNI_FALSE), [&]() -> jboolean {
        StartOptions options;
        if (!readPath(env, dataDir, "nativeStart", "data directory", options.dataDir) ||
            !readPath(env, assetDir, "nativeStart", "asset directory", options.assetDir) ||
            !readPath(env, tracePath, "nativeStart", "trace path", options.tracePath))
            return JNI_FALSE;
        options.window = Size{static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
        return start(env, activity, options);
    });
}

// Runs that many frames of one frame interval each and returns when they are done.
JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeStep)(JNIEnv*, jclass, jint frames) {
    guardedVoid("nativeStep", [frames] {
        if (frames < 0) {
            log("jni", "nativeStep: a negative frame count is ignored");
            return;
        }
        if (library().driver.load() == Driver::HostSurface) {
            log("jni", "nativeStep: the host's surface draws the frames");
            return;
        }
        if (library().loop.isLoopThread()) {
            log("jni", "nativeStep: frames cannot run inside a frame");
            return;
        }
        onGameThread("nativeStep", [frames] { runFrames(frames); });
    });
}

// JSON text of "globals", "kv", "trace-tail", "audio", "stage" or "host"; null for another name or
// when the game is not running.
JNIEXPORT jstring JNICALL LUMI_JNI_NATIVE(nativeQuery)(JNIEnv* env, jclass, jstring what) {
    return guarded("nativeQuery", jstring(nullptr), [&]() -> jstring {
        JavaText name = readJavaText(env, what, kMaxNameUnits);
        std::optional<std::string> text;
        bool ran = onGameThread("nativeQuery", [&] {
            if (name.cut || name.isNull) return;
            if (std::optional<json> result = query(name.utf8))
                text = result->dump(-1, ' ', false, json::error_handler_t::replace);
        });
        if (!ran) return nullptr;
        if (!text) {
            log("jni", "nativeQuery: unknown query '" + forLog(name) + "'");
            return nullptr;
        }
        return newString(env, *text);
    });
}

// Test hook: makes the bridge call the host (see callHost); the argument may be null.
JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeCallHost)(JNIEnv* env, jclass, jstring operation,
                                                           jstring argument) {
    return guarded("nativeCallHost", jboolean(JNI_FALSE), [&]() -> jboolean {
        JavaText op = readJavaText(env, operation, kMaxNameUnits);
        if (op.cut || op.isNull) {
            log("jni", "nativeCallHost: unknown operation '" + forLog(op) + "'");
            return JNI_FALSE;
        }
        JavaText arg = readJavaText(env, argument, kMaxPathUnits);
        if (arg.cut) {
            log("jni", "nativeCallHost: an argument of more than " + std::to_string(kMaxPathUnits) +
                           " characters is refused");
            return JNI_FALSE;
        }
        std::optional<std::string> value;
        if (!arg.isNull) value = std::move(arg.utf8);
        bool result = false;
        onGameThread("nativeCallHost", [&] { result = callHost(op.utf8, value); });
        return result ? JNI_TRUE : JNI_FALSE;
    });
}

// Flushes the store, ends the scenes and the game's thread. The game cannot start again. With a
// host's surface, the game stops on the surface's thread: at once when called there, else before
// its next frame.
JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeStop)(JNIEnv*, jclass) {
    guardedVoid("nativeStop", stop);
}

}  // extern "C"
