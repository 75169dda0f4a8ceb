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
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/trace/Trace.hpp"

namespace fs = std::filesystem;

namespace lumi {

namespace {

struct Options {
    std::string script;
    std::string trace;
    std::string data;
    std::string assets;
    uint32_t seed = 1;
    std::string window = "768x1024";
    std::vector<std::string> kv;
    std::string scene;
    double seconds = 0;
    double monkey = 0;
    std::string monkeyLog;
    bool drawEveryFrame = false;
    std::string frameTimes;
};

// The process's peak resident memory in MB, from the kernel's own accounting.
long peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6) / 1024;
    return -1;
}

// The game class of the running scene's layer, for reports.
std::string runningSceneName() {
    nlohmann::json dump = dumpScene(Stage::instance().getRunningScene());
    if (dump.is_object() && dump.contains("children") && !dump["children"].empty())
        return dump["children"][0].value("class", "?");
    return "?";
}

// CPU time of the calling thread in milliseconds.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Files the script names are the tester's, relative to the working directory.
std::string absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.string();
}

bool writeJsonFile(const std::string& path, const nlohmann::json& j) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) return false;
    out << j.dump(2) << '\n';
    return bool(out);
}

class Runner {
  public:
    explicit Runner(std::unique_ptr<Application> app) : app_(std::move(app)) {}

    // Runs one command; false with a message on failure.
    bool execute(const ScriptCommand& cmd, std::string& error);
    void frames(long n);
    // Random play for `seconds` of simulated time; every line played is written to `log`.
    // Returns the number of freezes seen.
    int playMonkey(uint32_t seed, double seconds, std::ostream* log);
    // One line a frame: simulated time and the loop thread's CPU milliseconds for the frame.
    void recordFrameTimes(std::ofstream* out) { frameTimes_ = out; }

  private:
    void beforeGameCode();
    double number(const std::string& text) const {
        double v = 0;
        parseNumber(text, v);
        return v;
    }
    void touch(EventDispatcher::TouchPhase phase, double x, double y) {
        Stage& stage = Stage::instance();
        stage.queueTouch(phase, 0, stage.designToWindow({float(x), float(y)}));
        frames(1);
    }

    std::unique_ptr<Application> app_;
    FreezeWatch* freezeWatch_ = nullptr;
    int freezes_ = 0;
    std::ofstream* frameTimes_ = nullptr;
};

void Runner::frames(long n) {
    Stage& stage = Stage::instance();
    auto* renderer = dynamic_cast<Renderer*>(stage.getFrameRenderer());
    for (long i = 0; i < n; ++i) {
        if (stage.isAnimating()) {
            uint64_t drawn = stage.getDrawnFrameCount();
            double start = frameTimes_ ? threadCpuMs() : 0;
            stage.frame(stage.getAnimationInterval());
            if (frameTimes_)
                *frameTimes_ << stage.getTotalTime() << ' ' << threadCpuMs() - start << '\n';
            // A drawn frame is handed on, as a window's swap would, so the driver never queues
            // more than one.
            if (renderer && stage.getDrawnFrameCount() != drawn)
                renderer->getContext().swapBuffers();
        } else {
            stage.advanceClock(stage.getAnimationInterval());
        }
        if (freezeWatch_ && freezeWatch_->frameDone(stage.getAnimationInterval())) {
            ++freezes_;
            std::fprintf(stderr, "monkey: freeze at %.2f s in %s: input off and nothing moving\n",
                         stage.getTotalTime(), runningSceneName().c_str());
        }
    }
}

int Runner::playMonkey(uint32_t seed, double seconds, std::ostream* log) {
    Monkey monkey(seed, Stage::instance().getTotalTime() + seconds);
    FreezeWatch watch;
    freezeWatch_ = &watch;
    std::vector<std::string> lines = monkey.prelude();
    long played = 0;
    for (;;) {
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
        if (!parseScript(text, commands, parseError) || commands.size() != 1 ||
            !execute(commands.front(), error)) {
            std::fprintf(stderr, "monkey: cannot play '%s'\n", text.c_str());
            continue;
        }
        if (log) *log << text << '\n';
        ++played;
    }
    freezeWatch_ = nullptr;
    std::fprintf(stderr, "monkey: %.0f simulated seconds, %ld lines, %d freezes\n", seconds, played,
                 freezes_);
    return freezes_;
}

void Runner::beforeGameCode() {
    // Game code between frames may change the scene: the frame before it must be kept as drawn.
    Stage::instance().drawSkippedFrame();
}

bool Runner::execute(const ScriptCommand& cmd, std::string& error) {
    using Phase = EventDispatcher::TouchPhase;
    Stage& stage = Stage::instance();
    const auto& a = cmd.args;
    const std::string& c = cmd.name;

    if (c == "wait") {
        frames(std::lround(number(a[0]) * 60));
    } else if (c == "tap") {
        touch(Phase::Began, number(a[0]), number(a[1]));
        touch(Phase::Ended, number(a[0]), number(a[1]));
    } else if (c == "down") {
        touch(Phase::Began, number(a[0]), number(a[1]));
    } else if (c == "move") {
        touch(Phase::Moved, number(a[0]), number(a[1]));
    } else if (c == "up") {
        touch(Phase::Ended, number(a[0]), number(a[1]));
    } else if (c == "drag") {
        double x1 = number(a[0]), y1 = number(a[1]), x2 = number(a[2]), y2 = number(a[3]);
        long n = std::lround(number(a[4]) * 60);
        touch(Phase::Began, x1, y1);
        for (long i = 1; i <= n; ++i) {
            double f = double(i) / double(n);
            touch(Phase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        }
        touch(Phase::Ended, x2, y2);
    } else if (c == "path") {
        std::vector<Vec2> points;
        for (size_t i = 1; i + 1 < a.size(); i += 2)
            points.push_back({float(number(a[i])), float(number(a[i + 1]))});
        std::vector<double> reach{0};
        for (size_t i = 1; i < points.size(); ++i) {
            Vec2 d = points[i] - points[i - 1];
            reach.push_back(reach.back() + std::hypot(double(d.x), double(d.y)));
        }
        long n = std::lround(number(a[0]) * 60);
        touch(Phase::Began, points.front().x, points.front().y);
        size_t leg = 1;
        for (long i = 1; i <= n; ++i) {
            // Moves are spread evenly over the length of the whole line.
            double at = reach.back() * double(i) / double(n);
            while (leg + 1 < points.size() && reach[leg] < at)
                ++leg;
            double len = reach[leg] - reach[leg - 1];
            double f = len > 0 ? (at - reach[leg - 1]) / len : 1;
            Vec2 from = points[leg - 1], to = points[leg];
            touch(Phase::Moved, from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
        }
        touch(Phase::Ended, points.back().x, points.back().y);
    } else if (c == "tap-image") {
        Scene* scene = stage.getRunningScene();
        Node* node = findFrontMostImage(scene, a[0]);
        if (!node) {
            error = "no visible node shows '" + a[0] + "'";
            return false;
        }
        Size s = node->getContentSize();
        Rect box = nodeToSceneTransform(node).applyToRect(Rect{0, 0, s.width, s.height});
        Vec2 centre = scene->getNodeToParentTransform().apply({box.getMidX(), box.getMidY()});
        touch(Phase::Began, centre.x, centre.y);
        touch(Phase::Ended, centre.x, centre.y);
    } else if (c == "back") {
        stage.queueKey(KeyCode::Back, true);
        stage.queueKey(KeyCode::Back, false);
        frames(1);
    } else if (c == "background") {
        beforeGameCode();
        stage.cancelTouches();
        app_->applicationDidEnterBackground();
        frames(1);
    } else if (c == "foreground") {
        beforeGameCode();
        app_->applicationWillEnterForeground();
        frames(1);
    } else if (c == "shot") {
        stage.drawSkippedFrame();
        if (!stage.getFrameRenderer() || !writeFramebufferPng(absolute(a[0]))) {
            error = "cannot write the frame to '" + a[0] + "'" +
                    (stage.getFrameRenderer() ? "" : " (no GL context on this machine)");
            return false;
        }
    } else if (c == "dump") {
        if (!writeJsonFile(a[0], dumpScene(stage.getRunningScene()))) {
            error = "cannot write '" + a[0] + "'";
            return false;
        }
    } else if (c == "globals") {
        if (!writeJsonFile(a[0], Inspection::instance().snapshot())) {
            error = "cannot write '" + a[0] + "'";
            return false;
        }
    } else if (c == "kv") {
        if (!writeJsonFile(a[0], KeyValueStore::instance().snapshot())) {
            error = "cannot write '" + a[0] + "'";
            return false;
        }
    } else if (c == "native") {
        if (!NativeRegistry::instance().contains(a[0])) {
            error = "unknown native '" + a[0] + "'";
            return false;
        }
        std::optional<std::string> arg;
        if (a.size() > 1) arg = a[1];
        beforeGameCode();
        // Natives arrive on the host's threads, never on the loop thread.
        std::thread caller([&] { NativeRegistry::instance().call(a[0], arg); });
        caller.join();
        frames(1);
    } else if (c == "host-return") {
        bool b = false;
        parseBool(a[1], b);
        Host::instance().simulated().setBooleanReturn(a[0], b);
    } else if (c == "url-accept") {
        bool b = false;
        parseBool(a[1], b);
        Host::instance().simulated().setUrlAccepted(a[0], b);
    } else if (c == "ad-available") {
        bool b = false;
        parseBool(a[1], b);
        Ads::instance().simulated().setAvailable(a[0], b);
    } else if (c == "ad-banner-height") {
        Ads::instance().simulated().setBannerHeight(static_cast<float>(number(a[0])));
    } else if (c == "ad-event") {
        beforeGameCode();
        Ads::instance().simulated().fireEvent(a[0], a[1]);
        frames(1);
    } else if (c == "fault") {
        if (a[0] == "capture-fail") {
            ScreenCapture::instance().failNext();
        } else {
            FileUtils::instance().addWriteFault(a[1]);
        }
    }
    return true;
}

}  // namespace

int runHeadless(int argc, char** argv) {
    CLI::App cli{"Lumivelle headless runner"};
    Options opt;
    bool headless = false;
    cli.add_flag("--headless", headless, "run without a window");
    cli.add_option("--script", opt.script, "runner script to play");
    cli.add_option("--trace", opt.trace, "write the trace (JSON lines) here");
    cli.add_option("--data", opt.data, "writable directory (default: the per-user data directory)");
    cli.add_option("--assets", opt.assets, "asset pack directory (default: the generated pack)");
    cli.add_option("--seed", opt.seed, "seed of the random source");
    cli.add_option("--window", opt.window, "window size in pixels, WxH");
    cli.add_option("--kv", opt.kv, "KEY=TYPE:VALUE written into the store before launch");
    cli.add_option("--scene", opt.scene, "start this game scene instead of the splash");
    cli.add_option("--seconds", opt.seconds, "without a script: run this many seconds");
    cli.add_option("--monkey", opt.monkey,
                   "after the script: play randomly for this many simulated seconds");
    cli.add_option("--monkey-log", opt.monkeyLog,
                   "write what the monkey played here, as a script that replays the run");
    bool verbose = false;
    cli.add_flag("--verbose", verbose, "show the debug log on the console too");
    bool family = false;
    cli.add_flag(kFamilyFlag, family, kFamilyFlagHelp);
    cli.add_option("--frame-times", opt.frameTimes,
                   "write each frame's simulated time and loop-thread CPU milliseconds here");
    cli.add_flag("--draw-every-frame", opt.drawEveryFrame,
                 "rasterise every frame, as a window does (default: only frames that are read)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }

    Size window;
    if (!parseWindowSize(opt.window, window)) {
        std::cerr << "lumivelle: --window takes WxH in pixels, got '" << opt.window << "'\n";
        return 2;
    }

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
        if (!parseScript(text.str(), commands, error)) {
            std::cerr << "script:" << error.line << ": " << error.message << '\n';
            return 2;
        }
    }

    setVerboseLog(verbose);
    std::string error;
    if (!prepareLaunch({opt.trace, opt.data, opt.assets, opt.kv, opt.seed}, error)) {
        std::cerr << "lumivelle: " << error << '\n';
        return 2;
    }

    Stage& stage = Stage::instance();
    stage.setWindowSize(window);
    installHeadlessRenderer(stage);
    stage.setDrawOnDemand(!opt.drawEveryFrame);

    std::unique_ptr<Application> app(createApplication());
    // Declared after the application, so the threads end before it goes on any return.
    RenderThreadsStop stopThreads;
    app->initGLContextAttrs();
    app->setLaunchSwitch(kFamilyModeSwitch, family);
    if (!launchApplication(*app)) {
        std::cerr << "lumivelle: launch failed\n";
        return 1;
    }
    if (!opt.scene.empty()) {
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
        runner.recordFrameTimes(&frameTimes);
    }
    for (const ScriptCommand& cmd : commands) {
        std::string error;
        if (!runner.execute(cmd, error)) {
            std::cerr << "script:" << cmd.line << ": " << error << '\n';
            return 2;
        }
    }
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
            log << "# replay: --seed " << opt.seed << " --window " << opt.window
                << (opt.scene.empty() ? "" : " --scene " + opt.scene) << '\n';
            for (const ScriptCommand& cmd : commands) {
                log << cmd.name;
                for (const std::string& arg : cmd.args)
                    log << ' ' << arg;
                log << '\n';
            }
        }
        long startMb = peakMemoryMb();
        freezes = runner.playMonkey(opt.seed, opt.monkey, log.is_open() ? &log : nullptr);
        std::fprintf(stderr, "monkey: peak memory %ld MB after launch, %ld MB at the end\n",
                     startMb, peakMemoryMb());
    }
    Trace::instance().close();
    return freezes > 0 ? 3 : 0;
}

}  // namespace lumi
