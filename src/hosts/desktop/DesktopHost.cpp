/*
 * Runs the game in an SDL window: reads the options, prepares the launch, opens the window with
 * its GL context, connects renderer, audio and host backend to the shared instances, then loops
 * until the session ends. SDL events pass through handleEvent into the loop's input queue, and run
 * steps the loop once per animation interval. The shared instances are given objects that belong
 * to runDesktop, so they are detached before those objects die. The exit code is 2 for bad
 * options, failed preparation or an unwritable recording, and 1 when the display, window or launch
 * fails.
 */
#include "hosts/desktop/DesktopHost.hpp"

#include <SDL.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "BuildSettings.hpp"
#include "hosts/common/LaunchOptions.hpp"
#include "hosts/desktop/DesktopHostBackend.hpp"
#include "hosts/desktop/DesktopLoop.hpp"
#include "hosts/desktop/SdlGLContext.hpp"
#include "hosts/desktop/SessionRecorder.hpp"
#include "hosts/desktop/audio/SdlMixerAudioBackend.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Host.hpp"
#include "platform/render/RenderThreads.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi {

namespace {

struct Options {
    SharedLaunchOptions shared;
    std::string record;
};

// A stall longer than this (a modal dialog, a slow frame) is not caught up with a burst of
// frames: the loop carries on from the present.
constexpr double kMaxLagSeconds = 0.25;

Size drawableSize(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {float(w), float(h)};
}

// SDL reports the mouse in window coordinates, which are not pixels on a high-density screen.
Vec2 toPixels(SDL_Window* window, int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    Size drawable = drawableSize(window);
    // A window without a size would mean dividing by zero, so the coordinates pass through
    // unscaled.
    if (w <= 0 || h <= 0) return {float(x), float(y)};
    // With a window 400 units wide and a drawable of 800 pixels, x = 100 becomes 100 * 800 / 400 =
    // 200.
    return {float(x) * drawable.width / float(w), float(y) * drawable.height / float(h)};
}

// SDL falls back to drivers that show nothing when it finds no display; a player would be left
// with a game nobody can see or close. Unless asked for by name, they do not count.
bool hasScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    // The name must match exactly: SDL_VIDEODRIVER=dummy lets the dummy driver pass, while an
    // unset variable gives null and so false.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

// Owns the SDL window together with its GL context. It cannot be copied, so neither is destroyed
// twice.
class Window {
  public:
    Window(SDL_Window* window, std::unique_ptr<SdlGLContext> context)
        : window_(window), context_(std::move(context)) {}
    ~Window() {
        // The context's destructor still uses the window, so it has to go first. Left to member
        // destruction it would run after SDL_DestroyWindow.
        context_.reset();
        if (window_) SDL_DestroyWindow(window_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    SdlGLContext& context() const { return *context_; }

  private:
    SDL_Window* window_;
    std::unique_ptr<SdlGLContext> context_;
};

// Null, with the reason on stderr, when there is no display or no OpenGL ES 2 for it.
std::unique_ptr<Window> openWindow(Size wanted, const GLContextAttrs& attrs) {
    SDL_Rect usable{};
    // The usable bounds of display 0 leave out panels and docks. If SDL cannot tell them, the
    // wanted size stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        wanted = fitWithin(wanted, {float(usable.w), float(usable.h)});
    // SDL reads these attributes while it creates the window, so setting them later would have no
    // effect on it.
    SdlGLContext::requestAttributes(attrs);
    SDL_Window* window = SDL_CreateWindow(
        "Lumivelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(wanted.width),
        int(wanted.height), SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window) {
        std::cerr << "lumivelle: cannot open a window: " << SDL_GetError() << '\n';
        return nullptr;
    }
    std::unique_ptr<SdlGLContext> context = SdlGLContext::create(window);
    if (!context) {
        std::cerr << "lumivelle: no OpenGL ES 2 for the window: " << SDL_GetError() << '\n';
        // No Window object owns the handle yet, so it is destroyed by hand, after the error text
        // has been read.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // Vsync where the driver offers it; the loop paces itself either way.
    SDL_GL_SetSwapInterval(1);
    return std::make_unique<Window>(window, std::move(context));
}

// The window is made at a fixed size, but a window manager may impose another.
void resized(SDL_Window* window) {
    Stage& stage = Stage::instance();
    Size drawable = drawableSize(window);
    // A size event need not change the drawable, and an unchanged size is neither logged nor
    // passed to the stage.
    if (drawable == stage.getWindowSize()) return;
    logf("desktop", "the window became %gx%g pixels; a recording replays at its first size",
         double(drawable.width), double(drawable.height));
    stage.setWindowSize(drawable);
}

// False when the session ends (the window closed, the app quit).
bool handleEvent(const SDL_Event& e, SDL_Window* window, DesktopLoop& loop) {
    InputQueue& input = loop.input();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                case SDL_WINDOWEVENT_MINIMIZED:
                    input.enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    input.enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized(window);
                    break;
                default:
                    break;
            }
            break;
        // Leaving and returning can be reported both here and as window events. The input queue
        // drops the repeat, so the game hears one change.
        case SDL_APP_WILLENTERBACKGROUND:
            input.enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            input.enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                input.pointerPressed(toPixels(window, e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Sent whether or not the button is down; the queue drops motion that has no press
            // before it.
            input.pointerMoved(toPixels(window, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                input.pointerReleased(toPixels(window, e.button.x, e.button.y));
            break;
        case SDL_KEYDOWN:
            // A held key sends repeated downs, and only the first counts. The press goes straight
            // to the stage, while the release below waits its turn in the input queue.
            if (isBackKey(e.key.keysym.sym) && !e.key.repeat) loop.backPressed();
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) input.backReleased();
            break;
        default:
            break;
    }
    return true;
}

// Steps the loop once per frame interval of real time until the session ends.
void run(SDL_Window* window, DesktopLoop& loop) {
    Stage& stage = Stage::instance();
    const double frequency = double(SDL_GetPerformanceFrequency());
    auto now = [frequency] { return double(SDL_GetPerformanceCounter()) / frequency; };
    double due = now();
    for (;;) {
        SDL_Event e;
        // Pending events are drained before the clock is read, so input that has already arrived
        // is queued ahead of the next step.
        while (SDL_PollEvent(&e))
            if (!handleEvent(e, window, loop)) return;
        double wait = due - now();
        if (wait > 0) {
            // Sleeps until the step is due or an event arrives, whichever comes first. Rounding up
            // matters: with 0.4 ms left, truncation would give a timeout of 0 and a busy loop,
            // while ceil gives 1.
            if (SDL_WaitEventTimeout(&e, int(std::ceil(wait * 1000))) &&
                !handleEvent(e, window, loop))
                return;
            // An event may have ended the wait early, so the remaining time is measured again
            // before stepping.
            continue;
        }
        loop.step();
        // Advances from the planned time, not from the present, so small delays are made up and
        // the average rate holds.
        due += stage.getAnimationInterval();
        // At an interval of 1/60 s, being 0.1 s late leaves due alone, and about 6 quick steps
        // follow without a wait. Being 0.4 s late exceeds the limit, so due becomes the present
        // and the lost time is skipped.
        if (now() - due > kMaxLagSeconds) due = now();
    }
}

}  // namespace

int runDesktop(int argc, char** argv) {
    CLI::App cli{"Lumivelle"};
    Options opt;
    // Set before parsing, so the build's value stands unless an option changes it.
    opt.shared.family = build::kFamilyModeInWindow;
    addSharedLaunchOptions(cli, opt.shared,
                           "window size in pixels, WxH (made smaller to fit the screen)");
    cli.add_option("--record", opt.record, "write the session as a runner script here");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        // CLI11 also throws for --help, for which exit prints the text and returns 0. Its various
        // error codes are all folded into 2.
        return code == 0 ? 0 : 2;
    }

    Size wanted;
    if (!parseWindowSize(opt.shared.window, wanted)) {
        std::cerr << "lumivelle: --window takes WxH in pixels, got '" << opt.shared.window << "'\n";
        return 2;
    }
    setVerboseLog(opt.shared.verbose);
    std::string error;
    if (!prepareLaunch(opt.shared.files, error)) {
        std::cerr << "lumivelle: " << error << '\n';
        return 2;
    }
    // The stored values are read before the application exists, so the recording describes the
    // state the game starts from. The window size is filled in once the window is open.
    SessionRecorder::Start start{
        opt.shared.files.seed, {}, storeValuesAsOptions(), opt.shared.family};

    // Under X11 SDL's OpenGL ES goes through GLX unless told otherwise, and GLX has no ES
    // visual on some servers (Xvfb among them); EGL works everywhere.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "lumivelle: no display: " << SDL_GetError() << '\n';
        return 1;
    }
    if (!hasScreen()) {
        std::cerr << "lumivelle: no display to show a window on (" << SDL_GetCurrentVideoDriver()
                  << "); use --headless to run without one\n";
        SDL_Quit();
        return 1;
    }

    int status = 0;
    {
        // Locals die in reverse order, so the loop goes before the window and the window before
        // the application. The enclosing block makes all of this happen before SDL_Quit at the
        // end.
        std::unique_ptr<Application> app(createApplication());
        RenderThreadsStop stopThreads;
        // Has to run before openWindow, which is given the attributes the application sets here.
        app->initGLContextAttrs();
        app->setLaunchSwitch(kFamilyModeSwitch, opt.shared.family);
        std::unique_ptr<Window> window = openWindow(wanted, app->getGLContextAttrs());
        if (!window) {
            SDL_Quit();
            return 1;
        }
        Stage& stage = Stage::instance();
        // Uses the real drawable size, which differs from the wanted one when the window was
        // shrunk to fit or the screen is high-density.
        stage.setWindowSize(drawableSize(window->sdl()));
        auto renderer = std::make_unique<Renderer>(window->context());
        stage.setFrameRenderer(renderer.get());
        AudioEngine::instance().setBackend(SdlMixerAudioBackend::open());

        SessionRecorder recorder;
        DesktopLoop loop(stage, *app, &recorder, [&window] { window->context().swapBuffers(); });
        DesktopHostBackend::Platform platform = DesktopHostBackend::sdlPlatform();
        // This callback and the next hold the loop by reference, so Host must let go of the
        // backend before the loop is destroyed.
        platform.callNative = [&loop](const std::string& name) { loop.input().callNative(name); };
        platform.urlAnswered = [&loop](const std::string& url, bool accepted) {
            loop.urlAnswered(url, accepted);
        };
        Host::instance().setBackend(std::make_shared<DesktopHostBackend>(std::move(platform)));

        start.window = stage.getWindowSize();
        // Opened before the launch, so an unwritable path ends the run before the game starts, and
        // the first step already has a recorder.
        if (!opt.record.empty() && !recorder.open(opt.record, start)) {
            std::cerr << "lumivelle: cannot write the recording '" << opt.record << "'\n";
            status = 2;
        } else if (!launchApplication(*app)) {
            std::cerr << "lumivelle: launch failed\n";
            status = 1;
        } else {
            run(window->sdl(), loop);
        }

        // This teardown also runs after a failed recording or launch, since those branches only
        // set the status.
        recorder.close();
        Trace::instance().close();
        Host::instance().setBackend(nullptr);
        AudioEngine::instance().setBackend(nullptr);
        // The stage holds a plain pointer, so it is cleared before the renderer is destroyed. The
        // window's GL context is still alive at this point.
        stage.setFrameRenderer(nullptr);
        renderer.reset();
    }
    SDL_Quit();
    return status;
}

}  // namespace lumi
