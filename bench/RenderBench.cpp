// PNG coding (libspng against libpng), frame cost of the GLES2 renderer, and sprite throughput
// against SDL2's GLES2 and software renderers drawing the same frame in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Layer.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/GLContext.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/RenderQueue.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Texture2D.hpp"

namespace lumi {
namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

constexpr float kPlum[3] = {0x5a, 0x3a, 0x5e};

// A background like the asset pack's: a soft gradient and a few large antialiased shapes with
// outlines and highlights.
std::vector<uint8_t> backgroundPicture() {
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    struct Disc {
        float x, y, r;
        uint8_t c[3];
    };
    const Disc discs[] = {{150, 200, 120, {255, 111, 168}},
                          {600, 350, 180, {181, 156, 255}},
                          {380, 800, 220, {111, 227, 193}},
                          {700, 950, 90, {255, 211, 110}}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A radial background gradient, varying along both axes as the generated art does.
            float t = std::hypot(x - 200.0f, y - 300.0f) / 1100;
            float c[3] = {255 - 40 * t, 244 - 90 * t, 230 + 20 * t};
            for (const Disc& d : discs) {
                float dist = std::hypot(x - d.x, y - d.y);
                float cover = std::clamp(d.r - dist + 0.5f, 0.0f, 1.0f);
                float shine = 1 + 0.25f * std::max(0.0f, 1 - std::hypot(x - d.x + d.r / 3,
                                                                        y - d.y + d.r / 3) /
                                                                 (d.r / 2));
                float outline = std::clamp(1.5f - std::fabs(dist - d.r), 0.0f, 1.0f);
                for (int k = 0; k < 3; ++k) {
                    float inside = std::min(255.0f, d.c[k] * shine);
                    c[k] = c[k] * (1 - cover) + inside * cover;
                    c[k] = c[k] * (1 - outline) + kPlum[k] * outline;
                }
            }
            uint8_t* p = &rgba[(size_t(y) * kWidth + size_t(x)) * 4];
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::clamp(c[k], 0.0f, 255.0f));
            p[3] = 255;
        }
    return rgba;
}

const std::vector<uint8_t>& picture() {
    static const std::vector<uint8_t> p = backgroundPicture();
    return p;
}

const std::vector<uint8_t>& picturePng() {
    static const std::vector<uint8_t> png = encodePng(kWidth, kHeight, picture());
    return png;
}

// --- PNG ------------------------------------------------------------------------------------

void BM_PngDecodeSpng(benchmark::State& state) {
    const auto& png = picturePng();
    for (auto _ : state) {
        Image image;
        std::string reason;
        if (!decodePng(png, state.range(0) != 0, image, reason)) state.SkipWithError("decode");
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_PngDecodeSpng)->ArgName("premultiply")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PngDecodeLibpng(benchmark::State& state) {
    const auto& png = picturePng();
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
            state.SkipWithError("libpng header");
            break;
        }
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
            state.SkipWithError("libpng decode");
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_PngDecodeLibpng)->Unit(benchmark::kMillisecond);

void BM_PngEncodeSpng(benchmark::State& state) {
    PngEncodeOptions options;
    options.compressionLevel = int(state.range(0));
    options.filters = static_cast<PngFilters>(state.range(1));
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = encodePng(kWidth, kHeight, picture(), options);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PngEncodeSpng)
    ->ArgNames({"level", "filters"})  // PngFilters: 0 none, 1 sub, 2 up, 3 paeth, 4 adaptive
    ->ArgsProduct({{1, 3, 6}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

std::vector<uint8_t> libpngEncode(const std::vector<uint8_t>& rgba, int level, bool adaptive) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    png_set_filter(png, 0, adaptive ? PNG_ALL_FILTERS : PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[size_t(y) * kWidth * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BM_PngEncodeLibpng(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png =
            libpngEncode(picture(), int(state.range(0)), state.range(1) != 0);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PngEncodeLibpng)
    ->ArgNames({"level", "adaptive"})
    ->ArgsProduct({{1, 3, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// --- Frames ---------------------------------------------------------------------------------

constexpr int kSpriteSize = 64;

std::vector<uint8_t> spritePicture() {
    std::vector<uint8_t> rgba(size_t(kSpriteSize) * kSpriteSize * 4);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) {
            float d = std::hypot(x - 31.5f, y - 31.5f);
            uint8_t* p = &rgba[(size_t(y) * kSpriteSize + size_t(x)) * 4];
            p[0] = 255;
            p[1] = uint8_t(111 + x);
            p[2] = uint8_t(168 - y);
            p[3] = uint8_t(std::clamp(31.5f - d, 0.0f, 1.0f) * 255);
        }
    return rgba;
}

struct SpritePlace {
    float x, y, rotation;
};

std::vector<SpritePlace> spritePlaces(int count) {
    std::vector<SpritePlace> places;
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    // Whole pixels: every renderer then maps texels onto pixels one to one, so all of them must
    // produce the same frame, and the comparison with SDL checks that they do.
    for (int i = 0; i < count; ++i) {
        float x = std::round(next() * kWidth);
        places.push_back({x, std::round(next() * kHeight), 0});
    }
    return places;
}

constexpr uint8_t kBackground[3] = {255, 244, 230};

enum class Background { Layer, Clear };

// One GL context and a scene of `count` sprites sharing one texture over the background: a colour
// layer as a game scene has, or the renderer's clear colour as the SDL peers draw it.
struct GLScene {
    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<Renderer> renderer;
    RefPtr<Scene> scene;

    explicit GLScene(int count, Background background = Background::Layer) {
        context = HeadlessGLContext::create(kWidth, kHeight);
        if (!context) return;
        renderer = std::make_unique<Renderer>(*context);
        scene = RefPtr<Scene>(Scene::create());
        if (background == Background::Layer)
            scene->addChild(
                LayerColor::create({kBackground[0], kBackground[1], kBackground[2], 255}));
        else
            renderer->setClearColor(
                {kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1});
        RefPtr<Texture2D> texture(
            Texture2D::createFromPixels(kSpriteSize, kSpriteSize, spritePicture()));
        for (const SpritePlace& p : spritePlaces(count)) {
            Sprite* s = Sprite::createWithTexture(texture.get());
            s->setPosition(p.x, p.y);
            scene->addChild(s);
        }
        AutoreleasePool::instance().drain();
    }
    ~GLScene() {
        scene.reset();
        renderer.reset();
        AutoreleasePool::instance().drain();
    }
    void frame() {
        FrameView view;
        view.scene = scene.get();
        view.design = Stage::instance().getDesignResolution();
        renderer->drawFrame(view);
    }
};

// Visiting the tree into a render queue: the part of a frame that is all ours.
void BM_SceneVisit200Sprites(benchmark::State& state) {
    GLScene gl(200);
    if (!gl.scene) return state.SkipWithError("no GL context");
    RenderQueue queue;
    for (auto _ : state) {
        queue.clear();
        gl.scene->visit(queue, AffineTransform::identity());
        benchmark::DoNotOptimize(queue.commands().data());
    }
}
BENCHMARK(BM_SceneVisit200Sprites)->Unit(benchmark::kMicrosecond);

// A whole frame: visit, sort, batch, submit, and wait for llvmpipe to finish the pixels.
void BM_Frame200Sprites(benchmark::State& state) {
    GLScene gl(200);
    if (!gl.renderer) return state.SkipWithError("no GL context");
    for (auto _ : state) {
        gl.frame();
        glFinish();
    }
    state.counters["draw_calls"] = gl.renderer->lastFrameStats().drawCalls;
    state.counters["quads"] = gl.renderer->lastFrameStats().quads;
}
BENCHMARK(BM_Frame200Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Against SDL2 ---------------------------------------------------------------------------
//
// The same frame drawn three ways in one loop, interleaved so that the load of the machine falls
// on all of them alike: our renderer, SDL's own GLES2 renderer on the same driver (Mesa's EGL and
// llvmpipe, in a context of its own), and SDL's software renderer. Every frame is finished before
// its clock stops, and the CPU is the whole process's, so llvmpipe's rasteriser threads count.

// An RGBA frame, top row first.
using Frame = std::vector<uint8_t>;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// What is current on this thread in EGL. Our context and SDL's sit on different EGL displays and
// each remembers what it made current itself, so the benchmark switches between them with EGL
// directly and both stay right about being current.
struct EglBinding {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface draw = EGL_NO_SURFACE;
    EGLSurface read = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;

    static EglBinding current() {
        return {eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW),
                eglGetCurrentSurface(EGL_READ), eglGetCurrentContext()};
    }
    bool bind() const {
        return context != EGL_NO_CONTEXT && eglMakeCurrent(display, draw, read, context);
    }
};

Frame readOurFrame() {
    Frame bottomUp(size_t(kWidth) * kHeight * 4), frame(bottomUp.size());
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    size_t row = size_t(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&frame[size_t(y) * row], &bottomUp[size_t(kHeight - 1 - y) * row], row);
    return frame;
}

// How far two frames are apart: the largest difference of one channel, and the pixels that differ
// at all.
struct FrameDifference {
    int maxChannel = 255;
    int pixels = kWidth * kHeight;
};

FrameDifference compare(const Frame& a, const Frame& b) {
    if (a.size() != b.size()) return {};
    FrameDifference d{0, 0};
    for (size_t i = 0; i < a.size(); i += 4) {
        int most = 0;
        for (size_t k = 0; k < 4; ++k)
            most = std::max(most, std::abs(int(a[i + k]) - int(b[i + k])));
        d.maxChannel = std::max(d.maxChannel, most);
        d.pixels += most > 0;
    }
    return d;
}

// The sprites as an SDL program draws them: the background as the clear colour, the picture as a
// straight-alpha texture with SDL's alpha blending, one copy per sprite. Owns the renderer.
class SdlSprites {
  public:
    SdlSprites(SDL_Renderer* renderer, int count)
        : renderer_(renderer), places_(spritePlaces(count)) {
        if (!renderer_) return;
        std::vector<uint8_t> pixels = spritePicture();
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels.data(), kSpriteSize, kSpriteSize, 32, kSpriteSize * 4, SDL_PIXELFORMAT_ABGR8888);
        texture_ = SDL_CreateTextureFromSurface(renderer_, image);
        SDL_FreeSurface(image);
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    ~SdlSprites() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }
    SdlSprites(const SdlSprites&) = delete;
    SdlSprites& operator=(const SdlSprites&) = delete;

    bool ready() const { return texture_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Texture* texture() const { return texture_; }

    void draw() {
        SDL_SetRenderDrawColor(renderer_, kBackground[0], kBackground[1], kBackground[2], 255);
        SDL_RenderClear(renderer_);
        for (const SpritePlace& p : places_) {
            // SDL's y grows downwards.
            SDL_Rect dst{int(p.x) - kSpriteSize / 2, kHeight - int(p.y) - kSpriteSize / 2,
                         kSpriteSize, kSpriteSize};
            SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        }
    }
    void present() { SDL_RenderPresent(renderer_); }
    // The frame drawn so far: read before present, after which a GL back buffer is undefined.
    Frame readBack() {
        Frame frame(size_t(kWidth) * kHeight * 4);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, frame.data(),
                                 kWidth * 4) != 0)
            return {};
        return frame;
    }

  private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<SpritePlace> places_;
};

// SDL2's software renderer onto a surface of the window size.
struct SdlSoftware {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> target{nullptr, SDL_FreeSurface};
    std::unique_ptr<SdlSprites> sprites;  // goes before its surface

    explicit SdlSoftware(int count) {
        target.reset(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888));
        if (target)
            sprites = std::make_unique<SdlSprites>(SDL_CreateSoftwareRenderer(target.get()), count);
    }
    bool ready() const { return sprites && sprites->ready(); }
};

// SDL's offscreen video driver: no display server, its windows are EGL pbuffers on Mesa, so with
// llvmpipe SDL's GLES2 renderer rasterises on the same driver as ours. A user's SDL_VIDEODRIVER
// still wins over this default.
bool sdlVideo() {
    static const bool ok = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    return ok;
}

// SDL2's own GLES2 renderer on a hidden window of the frame size, with its draw batching on (SDL
// turns it off when a driver is named, unless asked).
struct SdlGles2 {
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window{nullptr, SDL_DestroyWindow};
    std::unique_ptr<SdlSprites> sprites;
    EglBinding binding;
    std::string error;
    std::string glRenderer;

    SdlGles2(int count, SDL_ScaleMode filter) {
        if (!sdlVideo()) {
            error = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        window.reset(SDL_CreateWindow("bench", 0, 0, kWidth, kHeight,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
        if (!window) {
            error = std::string("SDL window: ") + SDL_GetError();
            return;
        }
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        sprites = std::make_unique<SdlSprites>(
            SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED), count);
        SDL_RendererInfo info{};
        if (!sprites->renderer() || SDL_GetRendererInfo(sprites->renderer(), &info) != 0) {
            error = std::string("SDL renderer: ") + SDL_GetError();
            return;
        }
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sprites->renderer(), &w, &h);
        if (std::strcmp(info.name, "opengles2") != 0 || w != kWidth || h != kHeight) {
            error = std::string("SDL gave renderer ") + info.name + " of " + std::to_string(w) +
                    "x" + std::to_string(h);
            return;
        }
        if (!sprites->ready() || SDL_SetTextureScaleMode(sprites->texture(), filter) != 0) {
            error = std::string("SDL texture: ") + SDL_GetError();
            return;
        }
        binding = EglBinding::current();
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        glRenderer = name ? name : "";
    }
    ~SdlGles2() {
        // SDL deletes its GL objects in whatever context is current.
        binding.bind();
    }
    bool ready() const { return error.empty(); }
};

// Makes our context current again when it goes, so that it is current for what is destroyed after.
struct RebindOnExit {
    EglBinding binding;
    ~RebindOnExit() { binding.bind(); }
};

// How far, per channel of 255, a peer's frame may be from ours. The GL peers draw the same pixels
// on llvmpipe (identical here; 1 allows for rounding of premultiplied against straight alpha).
// SDL's software blender approximates its division by 255, a few levels at the antialiased rims,
// more where rims overlap. A sprite one pixel off differs by far more than either.
constexpr int kGles2Tolerance = 1;
constexpr int kSoftwareTolerance = 8;

void BM_SpriteThroughputAgainstSdl(benchmark::State& state) {
    int count = int(state.range(0));
    // SDL samples as asked, linearly or (its default) nearest, which costs llvmpipe less; ours
    // samples nearest where texels fall one to one on whole pixels, as here, and linearly
    // elsewhere. The pixels are the same either way at whole-pixel positions.
    SDL_ScaleMode filter = state.range(1) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    GLScene gl(count, Background::Clear);
    if (!gl.renderer) return state.SkipWithError("no GL context");
    RebindOnExit ours{EglBinding::current()};
    SdlSoftware software(count);
    if (!software.ready()) return state.SkipWithError(SDL_GetError());
    SdlGles2 gles2(count, filter);
    if (!gles2.ready()) return state.SkipWithError(gles2.error.c_str());
    if (gles2.glRenderer.find("llvmpipe") == std::string::npos)
        return state.SkipWithError(
            ("SDL's GLES2 renderer is not on llvmpipe but on " + gles2.glRenderer).c_str());

    // The same pixels from all three, first frames included.
    ours.binding.bind();
    gl.frame();
    glFinish();
    Frame oursFrame = readOurFrame();
    gles2.binding.bind();
    gles2.sprites->draw();
    Frame gles2Frame = gles2.sprites->readBack();
    gles2.sprites->present();
    software.sprites->draw();
    Frame softwareFrame = software.sprites->readBack();
    software.sprites->present();
    FrameDifference gles2Diff = compare(oursFrame, gles2Frame);
    FrameDifference softwareDiff = compare(oursFrame, softwareFrame);
    state.counters["diff_gl"] = gles2Diff.maxChannel;
    state.counters["diff_sw"] = softwareDiff.maxChannel;
    state.counters["diff_gl_px"] = gles2Diff.pixels;
    state.counters["diff_sw_px"] = softwareDiff.pixels;
    if (gles2Diff.maxChannel > kGles2Tolerance || softwareDiff.maxChannel > kSoftwareTolerance)
        return state.SkipWithError("the renderers drew different frames");
    Frame background(oursFrame.size());
    for (size_t i = 0; i < background.size(); i += 4) {
        std::memcpy(&background[i], kBackground, 3);
        background[i + 3] = 255;
    }
    if (compare(oursFrame, background).pixels == 0)
        return state.SkipWithError("no sprite was drawn");

    // Each frame is drawn and finished on the clock; switching contexts is not.
    struct Peer {
        std::function<void()> bind;
        std::function<void()> frame;
    };
    Peer peers[] = {
        {.bind = [&] { ours.binding.bind(); },
         .frame =
             [&] {
                 gl.frame();
                 glFinish();
             }},
        {.bind = [&] { gles2.binding.bind(); },
         .frame =
             [&] {
                 gles2.sprites->draw();
                 gles2.sprites->present();
                 glFinish();
             }},
        {.bind = [] {},
         .frame =
             [&] {
                 software.sprites->draw();
                 software.sprites->present();
             }},
    };
    std::vector<double> wallMs[std::size(peers)], cpuMs[std::size(peers)];
    using Clock = std::chrono::steady_clock;
    size_t round = 0;
    for (auto _ : state) {
        // The order turns each round, so no peer always runs first.
        for (size_t k = 0; k < std::size(peers); ++k) {
            size_t i = (round + k) % std::size(peers);
            peers[i].bind();
            auto wall0 = Clock::now();
            double cpu0 = processCpuMs();
            peers[i].frame();
            double cpu1 = processCpuMs();
            auto wall1 = Clock::now();
            wallMs[i].push_back(std::chrono::duration<double, std::milli>(wall1 - wall0).count());
            cpuMs[i].push_back(cpu1 - cpu0);
        }
        ++round;
    }
    double lumiMs = median(wallMs[0]), lumiCpu = median(cpuMs[0]);
    double glMs = median(wallMs[1]), glCpu = median(cpuMs[1]);
    double swMs = median(wallMs[2]), swCpu = median(cpuMs[2]);
    // Medians of single frames; the ratios are theirs over ours, so above 1 means ours is faster.
    state.counters["lumi_ms"] = lumiMs;
    state.counters["sdl_gl_ms"] = glMs;
    state.counters["sdl_sw_ms"] = swMs;
    state.counters["lumi_cpu_ms"] = lumiCpu;
    state.counters["sdl_gl_cpu_ms"] = glCpu;
    state.counters["sdl_sw_cpu_ms"] = swCpu;
    state.counters["gl_over_lumi"] = glMs / lumiMs;
    state.counters["gl_cpu_over_lumi"] = glCpu / lumiCpu;
    state.counters["sw_over_lumi"] = swMs / lumiMs;
    state.counters["sw_cpu_over_lumi"] = swCpu / lumiCpu;
    state.counters["draw_calls"] = gl.renderer->lastFrameStats().drawCalls;
}
BENCHMARK(BM_SpriteThroughputAgainstSdl)
    ->ArgNames({"sprites", "sdl_gl_linear"})
    ->ArgsProduct({{200, 2000}, {1, 0}})
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace lumi

int main(int argc, char** argv) {
    lumi::setLogToStderr(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
