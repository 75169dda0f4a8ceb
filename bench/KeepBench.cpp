// What keeping a render texture's contents each frame costs (RenderTexture::keepContents), against
// the frame's own drawing into it: one touch move's brush stamps on the nail canvas (253 x 639,
// the largest nail shape) and on a full-screen 768 x 1024 texture. The stamp frame waits for its
// drawing (glFinish), as the keep's read-back must, so the difference is the keep's own cost.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/render/GLContext.hpp"
#include "platform/render/RenderTexture.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Texture2D.hpp"

namespace lumi {
namespace {

// A soft round dot as the brush's picture, 100 x 100, drawn at half size.
constexpr int kDot = 100;
constexpr float kBrushScale = 0.5f;
// A 30-pixel finger move stamps a dot every 3 pixels.
constexpr int kStampsPerMove = 10;

std::vector<uint8_t> dotPicture() {
    std::vector<uint8_t> rgba(size_t(kDot) * kDot * 4);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            float d = std::hypot(x - 49.5f, y - 49.5f) / 50;
            uint8_t* p = &rgba[(size_t(y) * kDot + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::clamp((1 - d) / 0.18f, 0.0f, 1.0f) * 255);
        }
    return rgba;
}

struct Canvas {
    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<Renderer> renderer;
    RefPtr<RenderTexture> target;
    RefPtr<Sprite> brush;
    int move = 0;

    Canvas(int width, int height) {
        context = HeadlessGLContext::create(768, 1024);
        if (!context) return;
        renderer = std::make_unique<Renderer>(*context);
        target = RefPtr<RenderTexture>(RenderTexture::create(width, height));
        RefPtr<Texture2D> dot(Texture2D::createFromPixels(kDot, kDot, dotPicture()));
        brush = RefPtr<Sprite>(Sprite::createWithTexture(dot.get()));
        brush->setScale(kBrushScale);
        brush->setColor({230, 60, 120});
        // The first stamp uploads the dot and makes the framebuffer; the first keep allocates.
        stamp();
        RenderTexture::keepContents();
        glFinish();
        AutoreleasePool::instance().drain();
    }
    ~Canvas() {
        brush.reset();
        target.reset();
        AutoreleasePool::instance().drain();
        renderer.reset();
    }

    // One touch move across the canvas, diagonally, a little further on each time.
    void stamp() {
        const float w = float(target->getPixelsWide()), h = float(target->getPixelsHigh());
        const float t = float(move++ % 20) / 20;
        target->begin();
        for (int i = 0; i < kStampsPerMove; ++i) {
            brush->setPosition(w * (0.1f + 0.8f * t) + float(i * 3), h * (0.1f + 0.8f * t));
            target->visitNode(brush.get());
        }
        target->end();
    }
};

void sizeArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h"})->Args({253, 639})->Args({768, 1024});
}

// The reference: one frame's brush stamps drawn into the canvas and finished.
void BM_BrushStampFrame(benchmark::State& state) {
    Canvas canvas(int(state.range(0)), int(state.range(1)));
    if (!canvas.target) return state.SkipWithError("no GL context");
    for (auto _ : state) {
        canvas.stamp();
        glFinish();
    }
}
BENCHMARK(BM_BrushStampFrame)->Apply(sizeArgs)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same frame kept at its end, as the host does: the read-back waits for the stamps.
void BM_BrushStampFrameKept(benchmark::State& state) {
    Canvas canvas(int(state.range(0)), int(state.range(1)));
    if (!canvas.target) return state.SkipWithError("no GL context");
    for (auto _ : state) {
        canvas.stamp();
        if (RenderTexture::keepContents() != 1) state.SkipWithError("nothing kept");
    }
}
BENCHMARK(BM_BrushStampFrameKept)->Apply(sizeArgs)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A frame that did not paint: the keep finds nothing changed.
void BM_KeepUnchanged(benchmark::State& state) {
    Canvas canvas(int(state.range(0)), int(state.range(1)));
    if (!canvas.target) return state.SkipWithError("no GL context");
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderTexture::keepContents());
}
BENCHMARK(BM_KeepUnchanged)->Apply(sizeArgs)->Unit(benchmark::kNanosecond);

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
