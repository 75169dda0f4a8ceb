#include "hosts/desktop/DesktopHost.hpp"

#include <SDL.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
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
#include "platform/render/Png.hpp"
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

// The id the menu entry, the icon and the metainfo are installed under; the window names
// itself so, so that a desktop shows the entry's icon for it.
constexpr const char* kDesktopId = "org.lumivelle.Lumivelle";
// The window's icon, from the pack.
constexpr const char* kIconFile = "Icon.png";

// A stall longer than this (a slow frame, a window being dragged) is not caught up with a burst of
// frames: the loop carries on from the present.
constexpr double kMaxLagSeconds = 0.25;

Size drawableSize(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {float(w), float(h)};
}

// SDL reports the mouse in window coordinates, which are not pixels on a high-density screen.
Vec2 toDrawable(SDL_Window* window, int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    Size drawable = drawableSize(window);
    if (w <= 0 || h <= 0) return {float(x), float(y)};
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

class Window {
  public:
    Window(SDL_Window* window, std::unique_ptr<SdlGLContext> context, Size windowed)
        : window_(window), context_(std::move(context)), windowed_(windowed) {}
    ~Window() {
        context_.reset();
        if (window_) SDL_DestroyWindow(window_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    SdlGLContext& context() const { return *context_; }
    // The size of the picture frames fill: the stage's window size.
    Size pictureSize() const { return context_->pictureInWindow().size; }
    // A pointer position as the game's window pixels (the picture's), or nothing (see
    // pointerInPicture).
    std::optional<Vec2> toPicture(int x, int y, bool down) const {
        return pointerInPicture(toDrawable(window_, x, y), context_->pictureInWindow(), down);
    }
    void toggleFullscreen() {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            log("desktop", std::string("cannot change full screen: ") + SDL_GetError());
            return;
        }
        // A window that was opened full screen has the screen's size to go back to.
        if (full) {
            SDL_SetWindowSize(window_, int(windowed_.width), int(windowed_.height));
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }

  private:
    SDL_Window* window_;
    std::unique_ptr<SdlGLContext> context_;
    Size windowed_;
};

// The pack's icon on the window; without one the desktop's default stays.
void setIcon(SDL_Window* window) {
    Image icon;
    std::string reason;
    if (!decodePngFile(FileUtils::instance().fullPathForFilename(kIconFile), false, icon, reason)) {
        log("desktop", "no window icon: " + reason);
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Null, with the reason on stderr, when there is no display or no OpenGL ES 2 for it. Full
// screen covers the display; the size is then the window's when full screen is left (F11).
std::unique_ptr<Window> openWindow(Size wanted, bool fullscreen, const GLContextAttrs& attrs) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        wanted = fitWithin(wanted, {float(usable.w), float(usable.h)});
    SdlGLContext::requestAttributes(attrs);
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    // Made at the screen's size as well: without a window manager to grow it, full screen would
    // otherwise leave a window of the windowed size that believes it fills the screen.
    SDL_Rect bounds{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(wanted.width),
                    int(wanted.height)};
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_GetDisplayBounds(0, &bounds);
    }
    SDL_Window* window =
        SDL_CreateWindow("Lumivelle", bounds.x, bounds.y, bounds.w, bounds.h, flags);
    if (!window) {
        std::cerr << "lumivelle: cannot open a window: " << SDL_GetError() << '\n';
        return nullptr;
    }
    std::unique_ptr<SdlGLContext> context = SdlGLContext::create(window);
    if (!context) {
        std::cerr << "lumivelle: no OpenGL ES 2 for the window: " << SDL_GetError() << '\n';
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // Vsync where the driver offers it; the loop paces itself either way.
    SDL_GL_SetSwapInterval(1);
    // Round buttons stay round: the design's aspect, with bars, whatever the window's shape.
    context->keepAspect(Stage::instance().getDesignResolution());
    setIcon(window);
    return std::make_unique<Window>(window, std::move(context), wanted);
}

// The window changed size (full screen, the player, a window manager): the picture follows.
void resized(const Window& window) {
    Stage& stage = Stage::instance();
    Size picture = window.pictureSize();
    if (picture == stage.getWindowSize()) return;
    Size drawable = drawableSize(window.sdl());
    logf("desktop",
         "the window became %gx%g pixels, the picture %gx%g; a recording replays at its first "
         "size",
         double(drawable.width), double(drawable.height), double(picture.width),
         double(picture.height));
    stage.setWindowSize(picture);
}

// False when the session ends (the window closed, the app quit).
bool handleEvent(const SDL_Event& e, Window& window, DesktopLoop& loop) {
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
        case SDL_APP_WILLENTERBACKGROUND:
            input.enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            input.enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                if (auto p = window.toPicture(e.button.x, e.button.y, false))
                    input.pointerPressed(*p);
            break;
        case SDL_MOUSEMOTION:
            if (auto p = window.toPicture(e.motion.x, e.motion.y, true)) input.pointerMoved(*p);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                if (auto p = window.toPicture(e.button.x, e.button.y, true))
                    input.pointerReleased(*p);
            break;
        case SDL_KEYDOWN:
            if (isBackKey(e.key.keysym.sym) && !e.key.repeat) loop.backPressed();
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window.toggleFullscreen();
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
void run(Window& window, DesktopLoop& loop) {
    Stage& stage = Stage::instance();
    const double frequency = double(SDL_GetPerformanceFrequency());
    auto now = [frequency] { return double(SDL_GetPerformanceCounter()) / frequency; };
    double due = now();
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!handleEvent(e, window, loop)) return;
        double wait = due - now();
        if (wait > 0) {
            if (SDL_WaitEventTimeout(&e, int(std::ceil(wait * 1000))) &&
                !handleEvent(e, window, loop))
                return;
            continue;
        }
        loop.step();
        due += stage.getAnimationInterval();
        if (now() - due > kMaxLagSeconds) due = now();
    }
}

}  // namespace

int runDesktop(int argc, char** argv) {
    CLI::App cli{"Lumivelle"};
    Options opt;
    opt.shared.family = build::kFamilyModeInWindow;
    addSharedLaunchOptions(cli, opt.shared,
                           "open a window of WxH pixels (made smaller to fit the screen) instead "
                           "of full screen");
    cli.add_option("--record", opt.record, "write the session as a runner script here");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }

    // Full screen unless a window size is asked for; F11 switches either way.
    const bool fullscreen = cli.count("--window") == 0;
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
    SessionRecorder::Start start{
        opt.shared.files.seed, {}, storeValuesAsOptions(), opt.shared.family};

    // Under X11 SDL's OpenGL ES goes through GLX unless told otherwise, and GLX has no ES
    // visual on some servers (Xvfb among them); EGL works everywhere.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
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
        std::unique_ptr<Application> app(createApplication());
        RenderThreadsStop stopThreads;
        app->initGLContextAttrs();
        app->setLaunchSwitch(kFamilyModeSwitch, opt.shared.family);
        std::unique_ptr<Window> window = openWindow(wanted, fullscreen, app->getGLContextAttrs());
        if (!window) {
            SDL_Quit();
            return 1;
        }
        Stage& stage = Stage::instance();
        stage.setWindowSize(window->pictureSize());
        auto renderer = std::make_unique<Renderer>(window->context());
        stage.setFrameRenderer(renderer.get());
        AudioEngine::instance().setBackend(SdlMixerAudioBackend::open());

        SessionRecorder recorder;
        DesktopLoop loop(stage, *app, &recorder, [&window] { window->context().swapBuffers(); });
        loop.setQuit([] {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        DesktopHostBackend::Platform platform = DesktopHostBackend::sdlPlatform();
        platform.showExitDialog = [&loop] { loop.exitDialog().open(); };
        platform.callNative = [&loop](const std::string& name) { loop.input().callNative(name); };
        platform.urlAnswered = [&loop](const std::string& url, bool accepted) {
            loop.urlAnswered(url, accepted);
        };
        Host::instance().setBackend(std::make_shared<DesktopHostBackend>(std::move(platform)));

        start.window = stage.getWindowSize();
        if (!opt.record.empty() && !recorder.open(opt.record, start)) {
            std::cerr << "lumivelle: cannot write the recording '" << opt.record << "'\n";
            status = 2;
        } else if (!launchApplication(*app)) {
            std::cerr << "lumivelle: launch failed\n";
            status = 1;
        } else {
            run(*window, loop);
        }

        recorder.close();
        Trace::instance().close();
        Host::instance().setBackend(nullptr);
        AudioEngine::instance().setBackend(nullptr);
        stage.setFrameRenderer(nullptr);
        renderer.reset();
    }
    SDL_Quit();
    return status;
}

}  // namespace lumi
