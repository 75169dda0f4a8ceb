// Test hooks: natives that let a test or a tool run the game without a GL surface, on a loop
// thread of the library's own, step it frame by frame, read its state and make the bridge call
// the host. Built only with the build setting LUMI_JNI_TEST_HOOKS; the product has none of them.

#include <EGL/egl.h>
#include <jni.h>

#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "JniNames.hpp"
#include "app/Globals.hpp"
#include "bridge/CommanBridge.hpp"
#include "hosts/headless/Runner.hpp"
#include "hosts/jni/EngineThread.hpp"
#include "hosts/jni/JniLibrary.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Inspection.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Host.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi::jni {
namespace {

using nlohmann::json;

constexpr const char* kLoopThreadName = "lumi-loop";
constexpr size_t kTraceTailLines = 1000;
// Query and operation names are short; a longer string is unknown whatever it holds.
constexpr size_t kMaxNameUnits = 128;
constexpr size_t kMaxArgumentUnits = 4096;

EngineThread& ownLoop() {
    static auto* loop = new EngineThread();
    return *loop;
}

void shutDownLoopGame() {
    shutDown();
    // The offscreen GL context is current on this thread, which ends now; released, it can be
    // torn down from the thread that exits the process.
    eglReleaseThread();
}

void stopLoop() {
    Library& lib = library();
    // The loop cannot wait for itself.
    if (ownLoop().isLoopThread()) {
        log("jni", "nativeStop: not from inside a host call");
        return;
    }
    std::lock_guard lock(lib.lifecycle);
    if (lib.state != State::Running || lib.driver.load() != Driver::OwnLoop) return;
    ownLoop().run(shutDownLoopGame);
    ownLoop().stop();
    markStopped();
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
    if (ownLoop().isLoopThread() || onSurfaceThread()) {
        log("jni", "nativeStart: not from inside a host call");
        return JNI_FALSE;
    }
    std::lock_guard lock(lib.lifecycle);
    if (lib.state != State::Idle) {
        log("jni", "nativeStart: the game is running already");
        return JNI_FALSE;
    }
    if (!validWindow("nativeStart", static_cast<jint>(options.window.width),
                     static_cast<jint>(options.window.height)) ||
        !takeActivity(env, activity, "nativeStart"))
        return JNI_FALSE;

    useJavaHost();
    JavaVM* vm = lib.vm;
    ownLoop().start([vm] { currentEnv(vm, kLoopThreadName); }, {});
    lib.runOnOwnLoop = [](const Work& work) { return ownLoop().run(work); };
    lib.stopOwnLoop = stopLoop;
    lib.driver = Driver::OwnLoop;
    bool launched = false;
    ownLoop().run([&] {
        installHeadlessRenderer(Stage::instance());
        launched = launch(options);
    });
    if (!launched) {
        log("jni", "nativeStart: the game did not launch");
        ownLoop().run(shutDownLoopGame);
        ownLoop().stop();
        markStopped();
        return JNI_FALSE;
    }
    lib.state = State::Running;
    return JNI_TRUE;
}

}  // namespace
}  // namespace lumi::jni

using namespace lumi;
using namespace lumi::jni;

extern "C" {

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
        if (ownLoop().isLoopThread()) {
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
        JavaText arg = readJavaText(env, argument, kMaxArgumentUnits);
        if (arg.cut) {
            log("jni", "nativeCallHost: an argument of more than " +
                           std::to_string(kMaxArgumentUnits) + " characters is refused");
            return JNI_FALSE;
        }
        std::optional<std::string> value;
        if (!arg.isNull) value = std::move(arg.utf8);
        bool result = false;
        onGameThread("nativeCallHost", [&] { result = callHost(op.utf8, value); });
        return result ? JNI_TRUE : JNI_FALSE;
    });
}

}  // extern "C"
