#include "hosts/jni/JniLibrary.hpp"

#include <EGL/egl.h>

#include <cmath>
#include <condition_variable>
#include <exception>
#include <set>

#include "BuildSettings.hpp"
#include "hosts/common/LaunchFiles.hpp"
#include "hosts/jni/JniAudioBackend.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/RefCounted.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Host.hpp"
#include "platform/render/RenderTexture.hpp"
#include "platform/render/RenderThreads.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi::jni {
namespace {

constexpr jint kMaxWindowSide = 16384;
// Directories, the trace file and shared pictures.
constexpr size_t kMaxPathUnits = 4096;
constexpr jsize kMaxPointers = 16;
// A frame after a stall (a debugger, a slow surface) advances the game this much at most, so
// timers and fades never jump.
constexpr double kMaxFrameSeconds = 0.1;
// How long a native from another thread waits for the next frame of a host's surface.
constexpr auto kHandOffWait = std::chrono::seconds(5);
// How long a life-cycle native from another thread waits for the frame in progress to end. A
// frame takes milliseconds; only a host method that blocks the GL thread on the calling one
// could make it wait this long.
constexpr auto kFrameEndWait = std::chrono::seconds(2);
// A trace, where one is asked for, ends at this size: a host that calls natives in a loop must not
// fill the device.
constexpr uint64_t kTraceSizeLimit = 64ull << 20;

void stopSurfaceGame(uint64_t generation);

// A stop asked for from inside a frame. Outside the game's lock, which the stop takes after the
// life cycle's.
void runPendingStop() {
    if (uint64_t generation = library().pendingStop.exchange(0)) stopSurfaceGame(generation);
}

void runSurfaceWork() {
    Library& lib = library();
    std::vector<Work> work;
    {
        std::lock_guard lock(lib.surfaceMutex);
        work.swap(lib.surfaceWork);
    }
    for (auto& w : work)
        runSafely(w);
}

// Runs `work` on the surface thread before its next frame and waits for it. False when no frame
// came within kHandOffWait: the work is then dropped, never run late.
bool handOffToSurface(const Work& work) {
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

// Runs `work` now on the calling thread, once the surface's frame in progress has ended (inside a
// frame on the surface thread: at once). False when the game does not run on a surface.
bool atOnceOnSurfaceGame(const char* native, const Work& work) {
    Library& lib = library();
    if (onSurfaceThread() && lib.inFrame) {
        runSafely(work);
        return true;
    }
    std::unique_lock lock(lib.game, std::defer_lock);
    if (!lock.try_lock_for(kFrameEndWait)) {
        log("jni", std::string(native) +
                       ": the frame in progress did not end; acting before the "
                       "next frame instead");
        queueForSurface(work);
        return true;
    }
    if (lib.driver.load() != Driver::HostSurface) return false;
    runSafely(work);
    return true;
}

void stopSurfaceGame(uint64_t generation) {
    Library& lib = library();
    std::lock_guard lifecycle(lib.lifecycle);
    if (lib.state != State::Running || lib.driver.load() != Driver::HostSurface ||
        lib.generation != generation)
        return;
    // After the frame in progress; the GL thread may never draw again (an activity that is
    // finishing), so the game ends on this thread.
    std::unique_lock lock(lib.game, std::defer_lock);
    if (!lock.try_lock_for(kFrameEndWait)) {
        log("jni", "nativeStop: the frame in progress did not end; stopping before the next frame");
        lib.pendingStop = generation;
        return;
    }
    shutDown();
    // The context is the host's: the library only lets go of it.
    Stage::instance().setFrameRenderer(nullptr);
    lib.renderer.reset();
    lib.surface.reset();
    lib.lastFrame.reset();
    markStopped();
    std::vector<Work> dropped;
    std::lock_guard work(lib.surfaceMutex);
    dropped.swap(lib.surfaceWork);
}

}  // namespace

Library& library() {
    static auto* lib = new Library();
    return *lib;
}

void logOnce(const std::string& text) {
    static std::mutex mutex;
    static std::set<std::string> said;
    {
        std::lock_guard lock(mutex);
        if (!said.insert(text).second) return;
    }
    log("jni", text);
}

void logNativeFailure(const char* native, const char* what) noexcept {
    try {
        log("jni", std::string(native) + " failed" + (what ? ": " + forLog(what, 80) : ""));
    } catch (...) {
    }
}

void runSafely(const Work& work) {
    guardedVoid("game thread work", work);
}

bool onSurfaceThread() {
    Library& lib = library();
    return lib.driver.load() == Driver::HostSurface &&
           lib.surfaceThread.load() == std::this_thread::get_id();
}

void queueForSurface(Work work) {
    Library& lib = library();
    std::lock_guard lock(lib.surfaceMutex);
    lib.surfaceWork.push_back(std::move(work));
}

bool onGameThread(const char* native, const Work& work) {
    Library& lib = library();
    switch (lib.driver.load()) {
        case Driver::OwnLoop:
            if (lib.runOnOwnLoop && lib.runOnOwnLoop(work)) return true;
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

void soonOnGameThread(const char* native, Work work) {
    Library& lib = library();
    switch (lib.driver.load()) {
        case Driver::OwnLoop:
            if (lib.runOnOwnLoop && lib.runOnOwnLoop(work)) return;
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
    ++lib.generation;
    lib.paused = false;
    Trace::instance().setSizeLimit(kTraceSizeLimit);
    LaunchFiles files;
    files.trace = options.tracePath;
    files.data = options.dataDir;
    files.assets = options.assetDir;
    std::string error;
    if (!prepareLaunch(files, error)) {
        logError("jni", error);
        return false;
    }
    lib.tracePath = options.tracePath;
    AudioEngine::instance().setBackend(JniAudioBackend::create(lib.vm, lib.activity));

    Stage::instance().setWindowSize(options.window);
    lib.app.reset(createApplication());
    lib.app->setLaunchSwitch(kFamilyModeSwitch, options.family);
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
    AudioEngine::instance().reset();
    Trace::instance().close();
    lib.tracePath.clear();
}

void markStopped() {
    Library& lib = library();
    lib.driver = Driver::None;
    lib.surfaceThread = std::thread::id();
    Host::instance().setBackend(lib.previousBackend);
    lib.state = State::Idle;
}

void advance(double dt) {
    Stage& stage = Stage::instance();
    if (stage.isAnimating())
        stage.frame(dt);
    else
        stage.advanceClock(dt);
}

// The host's surface, with its GL context current on this thread: the first one launches the
// game here; a later one (Android makes a new context after the app was paused) takes the place
// of the old, whose GL objects are gone: textures and programs are made again as they are drawn,
// and render textures get back the contents kept at the end of the last frame.
jboolean surfaceCreated(JNIEnv* env, jclass activity, jint width, jint height) {
    Library& lib = library();
    if (!validWindow("nativeSurfaceCreated", width, height)) return JNI_FALSE;
    if (onSurfaceThread() && lib.inFrame) {
        log("jni", "nativeSurfaceCreated: not from inside a frame or a host call");
        return JNI_FALSE;
    }
    // A game that was to stop before this surface's first frame stops first; a fresh one starts.
    runPendingStop();
    std::lock_guard lifecycle(lib.lifecycle);
    if (lib.driver.load() == Driver::OwnLoop) {
        log("jni", "nativeSurfaceCreated: the game runs on the library's loop (nativeStart)");
        return JNI_FALSE;
    }
    std::unique_ptr<HostSurfaceContext> surface = HostSurfaceContext::adoptCurrent(width, height);
    if (!surface) {
        log("jni", "nativeSurfaceCreated: no EGL context is current on this thread");
        return JNI_FALSE;
    }
    std::lock_guard game(lib.game);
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
        stage.setFrameRenderer(nullptr);
        lib.renderer.reset();
        lib.surface.reset();
        markStopped();
        return JNI_FALSE;
    }
    lib.state = State::Running;
    return JNI_TRUE;
}

void surfaceChanged(jint width, jint height) {
    if (!validWindow("nativeSurfaceChanged", width, height)) return;
    Work resize = [width, height] {
        Library& lib = library();
        if (lib.surface) lib.surface->resize(width, height);
        Stage::instance().setWindowSize({static_cast<float>(width), static_cast<float>(height)});
    };
    Library& lib = library();
    if (lib.driver.load() == Driver::HostSurface) {
        if (!atOnceOnSurfaceGame("nativeSurfaceChanged", resize))
            logOnce("nativeSurfaceChanged: the game is not running");
        return;
    }
    soonOnGameThread("nativeSurfaceChanged", std::move(resize));
}

// The app goes to the background or comes back; a repeated call changes nothing. Music and
// effects pause through the host before the native returns.
void setPaused(const char* native, bool pause) {
    Work work = [pause] {
        Library& lib = library();
        if (!lib.app || lib.paused == pause) return;
        lib.paused = pause;
        if (pause)
            lib.app->applicationDidEnterBackground();
        else
            lib.app->applicationWillEnterForeground();
    };
    Library& lib = library();
    switch (lib.driver.load()) {
        case Driver::HostSurface:
            if (atOnceOnSurfaceGame(native, work)) return;
            break;
        case Driver::OwnLoop:
            if (lib.runOnOwnLoop && lib.runOnOwnLoop(work)) return;
            break;
        case Driver::None:
            break;
    }
    logOnce(std::string(native) + ": the game is not running");
}

void stop() {
    Library& lib = library();
    if (lib.driver.load() == Driver::OwnLoop) {
        if (lib.stopOwnLoop) lib.stopOwnLoop();
        return;
    }
    if (lib.driver.load() != Driver::HostSurface) return;
    uint64_t generation;
    {
        std::lock_guard lifecycle(lib.lifecycle);
        generation = lib.generation;
    }
    // A frame must not end under its own feet: from inside one, the game stops before the next.
    if (onSurfaceThread() && lib.inFrame) {
        lib.pendingStop = generation;
        return;
    }
    stopSurfaceGame(generation);
}

// One frame of the host's surface: the work other threads handed over, then the game advanced by
// the real time since the last frame (capped) and drawn into the host's context. What the frame
// drew into render textures is then kept on the CPU side, because the host may lose its context
// before it draws again.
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
    runPendingStop();
    if (lib.driver.load() != Driver::HostSurface) return;
    std::lock_guard game(lib.game);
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
    RenderTexture::keepContents();
}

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

}  // namespace lumi::jni
