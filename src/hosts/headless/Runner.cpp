/*
 * Runs the game without a window, driven by a script, by a number of seconds or by random play.
 * runHeadless checks the options and parses the whole script, launches the application, then hands
 * each command to Runner, which turns it into calls on the stage, the registries and the simulated
 * host. Time moves only through Runner::frames, which steps the stage by its fixed animation
 * interval, so simulated time does not depend on how fast the machine is. Random play takes the
 * same path: each line from the monkey is parsed and executed like a script line. The exit code
 * tells how the run ended.
 */
#include "hosts/headless/Runner.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>

#include "hosts/common/LaunchOptions.hpp"
#include "hosts/headless/Monkey.hpp"
#include "hosts/headless/SceneDump.hpp"
#include "hosts/headless/Script.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Inspection.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Memory.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Registry.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Ads.hpp"
#include "platform/host/Host.hpp"
#include "platform/render/Framebuffer.hpp"
#include "platform/render/GLContext.hpp"
#include "platform/render/RenderThreads.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/ScreenCapture.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/trace/Trace.hpp"

namespace fs = std::filesystem;

namespace lumi {

namespace {

// A zero number or an empty string means that the option was not given, and the code below then
// skips that feature.
struct Options {
    SharedLaunchOptions shared;
    std::string script;
    std::string scene;
    double seconds = 0;
    double monkey = 0;
    std::string monkeyLog;
    bool drawEveryFrame = false;
    std::string frameTimes;
    double memoryEvery = 0;
};

// The process's peak resident memory in MB, from the kernel's own accounting.
long peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    // The line gives kilobytes after its six-character label, and atol skips the blanks between:
    // 204800 becomes 200 MB. Without such a line the result is -1.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6) / 1024;
    return -1;
}

// The game class of the running scene's layer, for reports.
std::string runningSceneName() {
    // Reads the class of the scene's first child in the dump; a scene without children gives "?".
    nlohmann::json dump = dumpScene(Stage::instance().getRunningScene());
    if (dump.is_object() && dump.contains("children") && !dump["children"].empty())
        return dump["children"][0].value("class", "?");
    return "?";
}

// Wall-clock time in milliseconds.
double wallMs() {
    // The monotonic clock is not moved by changes to the system time, so differences between two
    // readings hold.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// CPU time of the calling thread in milliseconds.
double threadCpuMs() {
    // Time the thread spends blocked is not counted, which is why a frame can show little CPU time
    // and much wall-clock time.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Files the script names are the tester's, relative to the working directory.
std::string absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    // If the path cannot be resolved it is used as given rather than throwing.
    return ec ? path : p.string();
}

bool writeJsonFile(const std::string& path, const nlohmann::json& j) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) return false;
    out << j.dump(2) << '\n';
    return bool(out);
}

// Carries out script commands on the running game. playScriptCommand picks the override that fits
// the command. Those that deliver something to the game (touches, keys, background and foreground,
// natives, ad events) run one frame afterwards so that it can react; those that write a file or
// set a simulated answer run none.
class Runner : public ScriptTarget {
  public:
    explicit Runner(std::unique_ptr<Application> app) : app_(std::move(app)) {}

    // Runs one command; false with a message on failure.
    bool execute(const ScriptCommand& cmd, std::string& error) {
        return playScriptCommand(cmd, *this, error);
    }
    void frames(long n) override;
    // Random play for `seconds` of simulated time; every line played is written to `log`.
    // Returns the number of freezes seen.
    // A `child` monkey (family mode) also holds and taps fast, as the parental gate's child does.
    int playMonkey(uint32_t seed, double seconds, bool child, std::ostream* log);
    // One line a frame: simulated time, the loop thread's CPU milliseconds for the frame, its
    // wall-clock milliseconds (with the wait for the driver when every frame is drawn) and the
    // wall-clock milliseconds before the frame went to the driver.
    void recordFrameTimes(std::ofstream* out) { frameTimes_ = out; }
    // Every frame drawn is waited for, as a window's throttled swap does.
    void waitForEachFrame(bool wait) { waitForFrames_ = wait; }
    // During random play, a line on stderr every `seconds` of simulated time with the resident
    // memory and what the texture cache holds.
    void reportMemoryEvery(double seconds) { memoryEvery_ = seconds; }

    void touch(Touch phase, double x, double y) override;
    bool findImageCentre(const std::string& image, double& x, double& y) override;
    void backKey() override;
    void background() override;
    void foreground() override;
    bool writeFrame(const std::string& file, std::string& reason) override;
    bool writeSceneDump(const std::string& file) override {
        return writeJsonFile(file, dumpScene(Stage::instance().getRunningScene()));
    }
    bool writeGlobals(const std::string& file) override {
        return writeJsonFile(file, Inspection::instance().snapshot());
    }
    bool writeStore(const std::string& file) override {
        return writeJsonFile(file, KeyValueStore::instance().snapshot());
    }
    bool hasNative(const std::string& name) override {
        return NativeRegistry::instance().contains(name);
    }
    void callNative(const std::string& name, const std::optional<std::string>& arg) override;
    // Changes only what the simulated host will answer later; no game code is called here, so no
    // frame is run.
    void setHostReturn(const std::string& method, bool value) override {
        Host::instance().simulated().setBooleanReturn(method, value);
    }
    void setUrlAccepted(const std::string& prefix, bool accepted) override {
        Host::instance().simulated().setUrlAccepted(prefix, accepted);
    }
    void setAdAvailable(const std::string& placement, bool available) override {
        Ads::instance().simulated().setAvailable(placement, available);
    }
    void setAdBannerHeight(float pixels) override {
        Ads::instance().simulated().setBannerHeight(pixels);
    }
    void fireAdEvent(const std::string& placement, const std::string& event) override;
    void failNextCapture() override { ScreenCapture::instance().failNext(); }
    void failWritesMatching(const std::string& glob) override {
        FileUtils::instance().addWriteFault(glob);
    }

  private:
    // Called before the application, a native or an ad event gets to run outside a frame.
    void beforeGameCode();

    std::unique_ptr<Application> app_;
    // Set only while playMonkey runs and points to its local watch; null at other times, so
    // scripted frames are not checked for freezes.
    FreezeWatch* freezeWatch_ = nullptr;
    // Counted in frames() and returned by playMonkey, as the freeze shows up in the middle of a
    // command.
    int freezes_ = 0;
    // Not owned. Null turns measuring off, and then frames() does not read the clocks.
    std::ofstream* frameTimes_ = nullptr;
    bool waitForFrames_ = false;
    double memoryEvery_ = 0;
};

// Steps the simulation n times by the animation interval. With the animation stopped only the
// clock advances, so a wait in a script still ends; such steps add no line to the frame times.
void Runner::frames(long n) {
    Stage& stage = Stage::instance();
    // Null when no renderer was installed, as on a machine without a GL context; the frames then
    // run without any buffer swap.
    auto* renderer = dynamic_cast<Renderer*>(stage.getFrameRenderer());
    for (long i = 0; i < n; ++i) {
        if (stage.isAnimating()) {
            // Compared after the frame to see whether it was really drawn, since drawing on demand
            // can leave frames out.
            uint64_t drawn = stage.getDrawnFrameCount();
            double start = frameTimes_ ? threadCpuMs() : 0;
            double startWall = frameTimes_ ? wallMs() : 0;
            stage.frame(stage.getAnimationInterval());
            // The frame's own part: the loop's work and what it waited for (decoding, read-backs,
            // saves), before the driver's.
            double cpu = frameTimes_ ? threadCpuMs() - start : 0;
            double ownWall = frameTimes_ ? wallMs() - startWall : 0;
            // A drawn frame is handed on, as a window's swap would, so the driver never queues
            // more than one.
            if (renderer && stage.getDrawnFrameCount() != drawn) {
                // Waiting keeps the driver's work inside this frame's wall-clock time; without it
                // that work can run on into later frames.
                if (waitForFrames_)
                    renderer->getContext().swapBuffersAndWait();
                else
                    renderer->getContext().swapBuffers();
            }
            // The total is read here, after the swap, while ownWall was taken before it: 12 ms in
            // all with 5 ms of its own leaves 7 ms for the driver.
            if (frameTimes_)
                *frameTimes_ << stage.getTotalTime() << ' ' << cpu << ' ' << wallMs() - startWall
                             << ' ' << ownWall << '\n';
        } else {
            stage.advanceClock(stage.getAnimationInterval());
        }
        // Asked after steps without animation too, because those reset the watch.
        if (freezeWatch_ && freezeWatch_->frameDone(stage.getAnimationInterval())) {
            ++freezes_;
            std::fprintf(stderr, "monkey: freeze at %.2f s in %s: input off and nothing moving\n",
                         stage.getTotalTime(), runningSceneName().c_str());
        }
    }
}

int Runner::playMonkey(uint32_t seed, double seconds, bool child, std::ostream* log) {
    // The monkey wants the time at which to stop, so the duration is added to the current
    // simulated time: 300 seconds starting at 20 end at 320.
    Monkey monkey(seed, Stage::instance().getTotalTime() + seconds, child);
    FreezeWatch watch;
    freezeWatch_ = &watch;
    std::vector<std::string> lines = monkey.prelude();
    long played = 0;
    const double start = Stage::instance().getTotalTime();
    double nextReport = memoryEvery_;
    for (;;) {
        const double playedFor = Stage::instance().getTotalTime() - start;
        // The small margin lets a sum of frame times that falls just short of the mark count as
        // having reached it.
        if (memoryEvery_ > 0 && playedFor + 1e-6 >= nextReport) {
            std::fprintf(stderr,
                         "monkey: resident memory %zu MB after %.0f simulated minutes (textures "
                         "cached: %zu MB)\n",
                         residentMemoryBytes() >> 20, nextReport / 60,
                         TextureCache::instance().usedBytes() >> 20);
            // Moves on by one interval per pass, so a long line that crosses two marks gives its
            // two reports on successive passes. The time printed is the mark itself: 600 shows as
            // 10 minutes.
            nextReport += memoryEvery_;
        }
        // The prelude is played first. After that lines are fetched one at a time, because the
        // choice depends on the scene the previous line left on screen.
        if (lines.empty()) {
            std::string next =
                monkey.next(Stage::instance().getRunningScene(), Stage::instance().getTotalTime());
            if (next.empty()) break;
            lines.push_back(std::move(next));
        }
        std::string text = std::move(lines.front());
        lines.erase(lines.begin());
        // The line goes through the script reader, so the log holds exactly what was played.
        std::vector<ScriptCommand> commands;
        ScriptError parseError;
        std::string error;
        // A line that does not parse to exactly one command, or whose command fails, is reported
        // and dropped; it is neither logged nor counted, and play goes on.
        if (!parseScript(text, commands, parseError) || commands.size() != 1 ||
            !execute(commands.front(), error)) {
            std::fprintf(stderr, "monkey: cannot play '%s'\n", text.c_str());
            continue;
        }
        if (log) *log << text << '\n';
        ++played;
    }
    // The watch is a local variable, so the pointer must be cleared before returning.
    freezeWatch_ = nullptr;
    std::fprintf(stderr, "monkey: %.0f simulated seconds, %ld lines, %d freezes\n", seconds, played,
                 freezes_);
    return freezes_;
}

void Runner::beforeGameCode() {
    // Game code between frames may change the scene: the frame before it must be kept as drawn.
    Stage::instance().drawSkippedFrame();
}

// Plays one finger, always with id 0. The script gives design points and the stage's queue takes
// window coordinates, hence the conversion; the frame afterwards lets the queued touch be handled
// before the next command.
void Runner::touch(Touch phase, double x, double y) {
    using Phase = EventDispatcher::TouchPhase;
    Stage& stage = Stage::instance();
    Phase p = phase == Touch::Down   ? Phase::Began
              : phase == Touch::Move ? Phase::Moved
                                     : Phase::Ended;
    stage.queueTouch(p, 0, stage.designToWindow({float(x), float(y)}));
    frames(1);
}

// Goes from the node's box through the scene's own transform, so the result is in the design
// points that touch() takes. When no node shows the image it returns false and leaves x and y
// alone.
bool Runner::findImageCentre(const std::string& image, double& x, double& y) {
    Scene* scene = Stage::instance().getRunningScene();
    Node* node = findFrontMostImage(scene, image);
    if (!node) return false;
    Size s = node->getContentSize();
    Rect box = nodeToSceneTransform(node).applyToRect(Rect{0, 0, s.width, s.height});
    Vec2 centre = scene->getNodeToParentTransform().apply({box.getMidX(), box.getMidY()});
    x = centre.x;
    y = centre.y;
    return true;
}

void Runner::backKey() {
    Stage& stage = Stage::instance();
    // Press and release are queued together, so both are waiting when the single frame runs.
    stage.queueKey(KeyCode::Back, true);
    stage.queueKey(KeyCode::Back, false);
    frames(1);
}

// Fingers still down, as after a `down` without its `up`, are cancelled before the application
// hears that it is leaving the screen.
void Runner::background() {
    beforeGameCode();
    Stage::instance().cancelTouches();
    app_->applicationDidEnterBackground();
    frames(1);
}

void Runner::foreground() {
    beforeGameCode();
    app_->applicationWillEnterForeground();
    frames(1);
}

bool Runner::writeFrame(const std::string& file, std::string& reason) {
    Stage& stage = Stage::instance();
    // The picture must be the latest frame, which may have been left out when drawing on demand.
    // No step is run, so saving a frame does not move simulated time.
    stage.drawSkippedFrame();
    if (!stage.getFrameRenderer()) {
        reason = " (no GL context on this machine)";
        return false;
    }
    return writeFramebufferPng(absolute(file));
}

void Runner::callNative(const std::string& name, const std::optional<std::string>& arg) {
    beforeGameCode();
    // Natives arrive on the host's threads, never on the loop thread.
    std::thread caller([&] { NativeRegistry::instance().call(name, arg); });
    // Joined before the frame, so the native has returned by the time the loop goes on, and the
    // name and argument captured by reference outlive the thread.
    caller.join();
    frames(1);
}

void Runner::fireAdEvent(const std::string& placement, const std::string& event) {
    beforeGameCode();
    Ads::instance().simulated().fireEvent(placement, event);
    frames(1);
}

}  // namespace

// Returns 0 for a clean run, 1 when the launch fails, 2 for bad options, files, scenes or script
// commands, and 3 when random play saw a freeze.
int runHeadless(int argc, char** argv) {
    CLI::App cli{"Lumivelle headless runner"};
    Options opt;
    bool headless = false;
    cli.add_flag("--headless", headless, "run without a window");
    addSharedLaunchOptions(cli, opt.shared, "window size in pixels, WxH");
    cli.add_option("--script", opt.script, "runner script to play");
    cli.add_option("--scene", opt.scene, "start this game scene instead of the splash");
    cli.add_option("--seconds", opt.seconds, "without a script: run this many seconds");
    cli.add_option("--monkey", opt.monkey,
                   "after the script: play randomly for this many simulated seconds");
    cli.add_option("--monkey-log", opt.monkeyLog,
                   "write what the monkey played here, as a script that replays the run");
    cli.add_option("--frame-times", opt.frameTimes,
                   "write each frame's simulated time, loop-thread CPU milliseconds, wall-clock "
                   "milliseconds and "
                   "wall-clock milliseconds before the driver's part here");
    cli.add_flag("--draw-every-frame", opt.drawEveryFrame,
                 "rasterise every frame and wait for it, as a window does (default: only frames "
                 "that are read)");
    cli.add_option("--memory-every", opt.memoryEvery,
                   "during random play: report resident memory every this many simulated seconds");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help or the error. Asking for help gives 0; every parser error code is folded
        // into 2.
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }

    Size window;
    if (!parseWindowSize(opt.shared.window, window)) {
        std::cerr << "lumivelle: --window takes WxH in pixels, got '" << opt.shared.window << "'\n";
        return 2;
    }

    // The finite test is needed for NaN, which would pass both comparisons. The upper limit comes
    // to 604800 seconds.
    if (!std::isfinite(opt.monkey) || opt.monkey < 0 || opt.monkey > 7 * 24 * 3600) {
        std::cerr << "lumivelle: --monkey takes up to a week of simulated seconds\n";
        return 2;
    }
    std::vector<ScriptCommand> commands;
    if (!opt.script.empty()) {
        std::ifstream in(opt.script);
        if (!in) {
            std::cerr << "lumivelle: cannot read script '" << opt.script << "'\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        ScriptError error;
        // The whole script is parsed before the game starts, so a mistake in its last line is
        // reported without playing the first.
        if (!parseScript(text.str(), commands, error)) {
            std::cerr << "script:" << error.line << ": " << error.message << '\n';
            return 2;
        }
    }

    // Set before prepareLaunch and the launch, so that their log lines already follow the choice.
    setVerboseLog(opt.shared.verbose);
    std::string error;
    if (!prepareLaunch(opt.shared.files, error)) {
        std::cerr << "lumivelle: " << error << '\n';
        return 2;
    }

    Stage& stage = Stage::instance();
    // Must come before the renderer is installed, which sizes its offscreen context from the
    // stage's window size.
    stage.setWindowSize(window);
    installHeadlessRenderer(stage);
    stage.setDrawOnDemand(!opt.drawEveryFrame);

    std::unique_ptr<Application> app(createApplication());
    // Declared after the application, so the threads end before it goes on any return.
    RenderThreadsStop stopThreads;
    app->initGLContextAttrs();
    // Set before launchApplication, so the switch is in place when the game starts up.
    app->setLaunchSwitch(kFamilyModeSwitch, opt.shared.family);
    if (!launchApplication(*app)) {
        std::cerr << "lumivelle: launch failed\n";
        return 1;
    }
    if (!opt.scene.empty()) {
        // Looked up after the launch, so a wrong name is reported only once the application has
        // started; the message then lists the names that are registered.
        Scene* scene = SceneRegistry::instance().create(opt.scene);
        if (!scene) {
            std::cerr << "lumivelle: unknown scene '" << opt.scene << "'; known:";
            for (const auto& name : SceneRegistry::instance().names())
                std::cerr << ' ' << name;
            std::cerr << '\n';
            return 2;
        }
        stage.runWithScene(scene);
    }

    Runner runner(std::move(app));
    std::ofstream frameTimes;
    if (!opt.frameTimes.empty()) {
        frameTimes.open(opt.frameTimes, std::ios::trunc);
        // The runner keeps a pointer to this local stream, which therefore has to stay alive for
        // as long as frames are played.
        runner.recordFrameTimes(&frameTimes);
    }
    runner.waitForEachFrame(opt.drawEveryFrame);
    runner.reportMemoryEvery(opt.memoryEvery);
    for (const ScriptCommand& cmd : commands) {
        std::string error;
        // The first command that fails ends the run, and the ones after it are not played.
        if (!runner.execute(cmd, error)) {
            std::cerr << "script:" << cmd.line << ": " << error << '\n';
            return 2;
        }
    }
    // Counts 60 frames to the second, so 2.5 seconds are 150 frames. Ignored as soon as a script
    // has supplied a command.
    if (commands.empty() && opt.seconds > 0) runner.frames(std::lround(opt.seconds * 60));
    int freezes = 0;
    if (opt.monkey > 0) {
        std::ofstream log;
        if (!opt.monkeyLog.empty()) {
            log.open(opt.monkeyLog, std::ios::trunc);
            if (!log) {
                std::cerr << "lumivelle: cannot write '" << opt.monkeyLog << "'\n";
                return 2;
            }
            // The options that shape the run go into a comment line at the top, so the log can be
            // replayed under the same conditions.
            log << "# replay: --seed " << opt.shared.files.seed << " --window " << opt.shared.window
                << (opt.scene.empty() ? "" : " --scene " + opt.scene)
                << (opt.shared.family ? " --family" : "") << '\n';
            // The script was played before the monkey starts, so its commands are copied in first;
            // the monkey's lines then follow from the same state.
            for (const ScriptCommand& cmd : commands) {
                log << cmd.name;
                for (const std::string& arg : cmd.args)
                    log << ' ' << arg;
                log << '\n';
            }
        }
        // Read after the script has played. A peak never falls, so the difference from the final
        // figure is what random play added: 300 and then 340 MB mean 40 MB more.
        long startMb = peakMemoryMb();
        // The game's seed also seeds the monkey, so one --seed value fixes both sequences.
        freezes = runner.playMonkey(opt.shared.files.seed, opt.monkey, opt.shared.family,
                                    log.is_open() ? &log : nullptr);
        std::fprintf(stderr,
                     "monkey: peak memory %ld MB after launch, %ld MB at the end (textures cached: "
                     "%zu MB)\n",
                     startMb, peakMemoryMb(), TextureCache::instance().usedBytes() >> 20);
    }
    Trace::instance().close();
    return freezes > 0 ? 3 : 0;
}

}  // namespace lumi
