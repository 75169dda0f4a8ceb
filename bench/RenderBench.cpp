// PNG coding (libspng against libpng), frame cost of the GLES2 renderer, and sprite throughput
// against SDL2's software renderer drawing the same sprites in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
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
    for (int i = 0; i < count; ++i)
        places.push_back({next() * kWidth, next() * kHeight, 0});
    return places;
}

// One GL context and a scene of `count` sprites sharing one texture over a colour layer.
struct GLScene {
    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<Renderer> renderer;
    RefPtr<Scene> scene;

    explicit GLScene(int count) {
        context = HeadlessGLContext::create(kWidth, kHeight);
        if (!context) return;
        renderer = std::make_unique<Renderer>(*context);
        scene = RefPtr<Scene>(Scene::create());
        scene->addChild(LayerColor::create({255, 244, 230, 255}));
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

// The same sprites through SDL2's software renderer onto a surface of the window size.
struct SdlScene {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SpritePlace> places;

    explicit SdlScene(int count) : places(spritePlaces(count)) {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!target) return;
        renderer = SDL_CreateSoftwareRenderer(target);
        if (!renderer) return;
        std::vector<uint8_t> pixels = spritePicture();
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels.data(), kSpriteSize, kSpriteSize, 32, kSpriteSize * 4, SDL_PIXELFORMAT_ABGR8888);
        texture = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ~SdlScene() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    void frame() {
        SDL_SetRenderDrawColor(renderer, 255, 244, 230, 255);
        SDL_RenderClear(renderer);
        for (const SpritePlace& p : places) {
            // SDL's y grows downwards; the picture is symmetric enough for the cost to match.
            SDL_FRect dst{p.x - kSpriteSize / 2.0f, kHeight - p.y - kSpriteSize / 2.0f,
                          float(kSpriteSize), float(kSpriteSize)};
            SDL_RenderCopyF(renderer, texture, nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
    }
};

void BM_SpriteThroughputAgainstSdlSoftware(benchmark::State& state) {
    int count = int(state.range(0));
    GLScene gl(count);
    SdlScene sdl(count);
    if (!gl.renderer) return state.SkipWithError("no GL context");
    if (!sdl.texture) return state.SkipWithError(SDL_GetError());
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        gl.frame();
        glFinish();
        auto t1 = Clock::now();
        sdl.frame();
        auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    double n = double(state.iterations());
    double oursMs = std::chrono::duration<double, std::milli>(ours).count() / n;
    double theirsMs = std::chrono::duration<double, std::milli>(theirs).count() / n;
    state.counters["lumi_ms"] = oursMs;
    state.counters["sdl_sw_ms"] = theirsMs;
    // Above 1: our GLES2 path on llvmpipe draws the sprites faster than SDL's software path.
    state.counters["sdl_over_lumi"] = theirsMs / oursMs;
    state.counters["draw_calls"] = gl.renderer->lastFrameStats().drawCalls;
}
BENCHMARK(BM_SpriteThroughputAgainstSdlSoftware)
    ->ArgName("sprites")
    ->Arg(200)
    ->Arg(2000)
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
    return 0;
}
