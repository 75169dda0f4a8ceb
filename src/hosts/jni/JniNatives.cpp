// The natives of the host activity class and the life cycle the host drives the game with. Every
// native may be called on any Java thread: the game's own natives only queue their work for the
// loop (the two that return text answer at once), and the life-cycle natives run theirs on the
// library's loop thread and wait for it.

#include <EGL/egl.h>
#include <jni.h>

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BuildSettings.hpp"
#include "JniNames.hpp"
#include "app/Globals.hpp"
#include "bridge/CommanBridge.hpp"
#include "bridge/Natives.hpp"
#include "hosts/headless/Runner.hpp"
#include "hosts/jni/EngineThread.hpp"
#include "hosts/jni/JniHostBackend.hpp"
#include "hosts/jni/JniStrings.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Inspection.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Host.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi::jni {
namespace {

using nlohmann::json;

constexpr const char* kLoopThreadName = "lumi-loop";
constexpr size_t kTraceTailLines = 1000;
constexpr jint kMaxWindowSide = 16384;

struct StartOptions {
    std::string dataDir;
    std::string assetDir;
    std::string tracePath;
    Size window;
};

enum class State { Idle, Running, Stopped };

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

    // Loop thread only.
    std::unique_ptr<Application> app;
    std::string tracePath;
};

Library& library() {
    static auto* lib = new Library();
    return *lib;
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
    KeyValueStore::instance().load(files.getWritablePath() + KeyValueStore::kDefaultFileName);

    Stage& stage = Stage::instance();
    stage.setWindowSize(options.window);
    installHeadlessRenderer(stage);

    lib.app.reset(createApplication());
    lib.app->initGLContextAttrs();
    return launchApplication(*lib.app);
}

void shutDown() {
    Library& lib = library();
    KeyValueStore::instance().flush();
    Stage::instance().reset();
    AutoreleasePool::instance().drain();
    lib.app.reset();
    Trace::instance().close();
    // The offscreen GL context is current on this thread, which ends now; released, it can be
    // torn down from the thread that exits the process.
    eglReleaseThread();
}

void runFrames(jint frames) {
    Stage& stage = Stage::instance();
    for (jint i = 0; i < frames; ++i) {
        if (stage.isAnimating())
            stage.frame(stage.getAnimationInterval());
        else
            stage.advanceClock(stage.getAnimationInterval());
    }
}

std::string runningSceneName() {
    Scene* scene = Stage::instance().getRunningScene();
    if (!scene) return {};
    for (const auto& child : scene->getChildren()) {
        std::string name = child->gameClassName();
        if (!name.empty()) return name;
    }
    return scene->typeName();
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
        return json{{"frames", stage.getFrameCount()},
                    {"time", stage.getTotalTime()},
                    {"scene", runningSceneName()},
                    {"window", {window.width, window.height}}};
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
        // "share" is the settings panel's sequence without the screenshot.
        if (operation == "share") isShareRunning = true;
        bridge->openShareSheet(argument.value_or("").c_str());
        return true;
    }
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
    log("jni", "nativeCallHost: unknown operation '" + operation + "'");
    return false;
}

// Runs `work` on the loop thread; false (with a log line) when the game is not running.
bool onLoopThread(const char* native, EngineThread::Task work) {
    Library& lib = library();
    if (lib.loop.run(std::move(work))) return true;
    log("jni", std::string(native) + ": the game is not running");
    return false;
}

jboolean start(JNIEnv* env, jclass activity, const StartOptions& options) {
    Library& lib = library();
    if (lib.loop.isLoopThread()) {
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
    if (options.window.width < 1 || options.window.height < 1 ||
        options.window.width > kMaxWindowSide || options.window.height > kMaxWindowSide) {
        log("jni", "nativeStart: the window size is outside 1 to 16384 pixels");
        return JNI_FALSE;
    }
    if (!lib.activity) lib.activity = static_cast<jclass>(env->NewGlobalRef(activity));
    if (!lib.activity) {
        env->ExceptionClear();
        log("jni", "nativeStart: no reference to the activity class");
        return JNI_FALSE;
    }

    lib.previousBackend = Host::instance().backend();
    lib.backend = std::make_shared<JniHostBackend>(
        lib.vm, lib.activity, build::kAppActivityClassName, lib.previousBackend);
    Host::instance().setBackend(lib.backend);

    JavaVM* vm = lib.vm;
    lib.loop.start([vm] { currentEnv(vm, kLoopThreadName); }, {});
    bool launched = false;
    lib.loop.run([&] { launched = launch(options); });
    if (!launched) {
        log("jni", "nativeStart: the game did not launch");
        lib.loop.run(shutDown);
        lib.loop.stop();
        Host::instance().setBackend(lib.previousBackend);
        lib.state = State::Stopped;
        return JNI_FALSE;
    }
    lib.state = State::Running;
    return JNI_TRUE;
}

void stop() {
    Library& lib = library();
    // The loop cannot wait for itself.
    if (lib.loop.isLoopThread()) {
        log("jni", "nativeStop: not from inside a host call");
        return;
    }
    std::lock_guard lock(lib.lifecycle);
    if (lib.state != State::Running) return;
    lib.loop.run(shutDown);
    lib.loop.stop();
    Host::instance().setBackend(lib.previousBackend);
    lib.state = State::Stopped;
}

}  // namespace
}  // namespace lumi::jni

using namespace lumi;
using namespace lumi::jni;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    Library& lib = library();
    lib.vm = vm;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // Found here, on the thread loading the library, with the class loader that loads it; the
    // loop thread's own lookups would see only the system class loader.
    jclass local = env->FindClass(build::kAppActivityClassName);
    if (local) {
        lib.activity = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    } else {
        env->ExceptionClear();
    }
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    stop();
    Library& lib = library();
    JNIEnv* env = nullptr;
    if (lib.activity && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        env->DeleteGlobalRef(lib.activity);
        lib.activity = nullptr;
    }
}

// --- The game's natives --------------------------------------------------------------------

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(resetviewscale)(JNIEnv*, jclass, jfloat bannerHeight) {
    natives::resetviewscale(bannerHeight);
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(resetviewscale1)(JNIEnv*, jclass) {
    natives::resetviewscale1();
}

JNIEXPORT jstring JNICALL LUMI_JNI_NATIVE(initScaleVal)(JNIEnv* env, jclass) {
    return newString(env, natives::initScaleVal());
}

JNIEXPORT jstring JNICALL LUMI_JNI_NATIVE(initStartApp)(JNIEnv* env, jclass) {
    return newString(env, natives::initStartApp());
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(rewardAdSuccessCallback)(JNIEnv*, jclass) {
    natives::rewardAdSuccessCallback();
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(rewardAdFailedCallback)(JNIEnv*, jclass) {
    natives::rewardAdFailedCallback();
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(volumeOff)(JNIEnv*, jclass) {
    natives::volumeOff();
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(volumeOn)(JNIEnv*, jclass) {
    natives::volumeOn();
}

JNIEXPORT void JNICALL LUMI_JNI_NATIVE(saveShareCallback)(JNIEnv*, jclass) {
    natives::saveShareCallback();
}

// --- Life cycle ----------------------------------------------------------------------------

// Launches the game on the library's loop thread: data and asset directories (empty: the
// defaults), the window in pixels, and a trace file (empty: none). False when it is running
// already, ran before, or did not launch.
JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeStart)(JNIEnv* env, jclass activity,
                                                        jstring dataDir, jstring assetDir,
                                                        jint windowWidth, jint windowHeight,
                                                        jstring tracePath) {
    StartOptions options{toUtf8(env, dataDir), toUtf8(env, assetDir), toUtf8(env, tracePath),
                         Size{static_cast<float>(windowWidth), static_cast<float>(windowHeight)}};
    return start(env, activity, options);
}

// Runs that many frames of one frame interval each and returns when they are done.
JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeStep)(JNIEnv*, jclass, jint frames) {
    if (frames < 0) {
        log("jni", "nativeStep: a negative frame count is ignored");
        return;
    }
    if (library().loop.isLoopThread()) {
        log("jni", "nativeStep: frames cannot run inside a frame");
        return;
    }
    onLoopThread("nativeStep", [frames] { runFrames(frames); });
}

// JSON text of "globals", "kv", "trace-tail", "audio", "stage" or "host"; null for another name or
// when the game is not running.
JNIEXPORT jstring JNICALL LUMI_JNI_NATIVE(nativeQuery)(JNIEnv* env, jclass, jstring what) {
    std::string name = toUtf8(env, what);
    std::optional<std::string> text;
    bool ran = onLoopThread("nativeQuery", [&] {
        if (std::optional<json> result = query(name))
            text = result->dump(-1, ' ', false, json::error_handler_t::replace);
    });
    if (!ran) return nullptr;
    if (!text) {
        log("jni", "nativeQuery: unknown query '" + name + "'");
        return nullptr;
    }
    return newString(env, *text);
}

// Test hook: makes the bridge call the host (see callHost); the argument may be null.
JNIEXPORT jboolean JNICALL LUMI_JNI_NATIVE(nativeCallHost)(JNIEnv* env, jclass, jstring operation,
                                                           jstring argument) {
    std::string op = toUtf8(env, operation);
    std::optional<std::string> arg;
    if (argument) arg = toUtf8(env, argument);
    bool result = false;
    onLoopThread("nativeCallHost", [&] { result = callHost(op, arg); });
    return result ? JNI_TRUE : JNI_FALSE;
}

// Flushes the store, ends the scenes and the loop thread. The game cannot start again.
JNIEXPORT void JNICALL LUMI_JNI_NATIVE(nativeStop)(JNIEnv*, jclass) {
    stop();
}

}  // extern "C"
