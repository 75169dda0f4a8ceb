#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/core/RefCounted.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/core/Types.hpp"
#include "platform/render/Framebuffer.hpp"
#include "platform/render/GLContext.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi::rendertest {

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumi-render-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::filesystem::path path_;
};

// Records the trace while it lives, with log lines kept off stderr, so a test can count them.
class TraceRecorder {
  public:
    TraceRecorder() {
        EXPECT_TRUE(Trace::instance().open(dir_.file("trace.jsonl")));
        setLogToStderr(false);
    }
    ~TraceRecorder() {
        Trace::instance().close();
        setLogToStderr(true);
    }
    std::vector<nlohmann::json> events(const std::string& ev) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(dir_.file("trace.jsonl"));
        for (std::string line; std::getline(in, line);) {
            auto event = nlohmann::json::parse(line);
            if (event.value("ev", "") == ev) found.push_back(std::move(event));
        }
        return found;
    }
    // Texts of the log lines with `tag`.
    std::vector<std::string> lines(const std::string& tag) const {
        std::vector<std::string> found;
        for (const auto& event : events("log"))
            if (event.value("tag", "") == tag) found.push_back(event.value("text", ""));
        return found;
    }

  private:
    ScratchDir dir_;
};

// An image of one colour per pixel from a function of (x, y), y = 0 the top row.
template <typename F>
std::vector<uint8_t> makeImage(int w, int h, F colorAt) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = colorAt(x, y);
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return rgba;
}

inline std::vector<uint8_t> solidImage(int w, int h, Color4B c) {
    return makeImage(w, h, [&](int, int) { return c; });
}

// One headless context for the whole test program: creating and tearing down EGL per test
// costs more than the tests themselves. The frame is the design size, so a design point is a
// pixel.
class GLTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 768;
    static constexpr int kHeight = 1024;

    // Never destroyed: tearing EGL down during static destruction races the driver's own.
    static HeadlessGLContext* sharedContext() {
        static HeadlessGLContext* context = [] {
            setLogToStderr(false);
            auto c = HeadlessGLContext::create(kWidth, kHeight);
            setLogToStderr(true);
            return c.release();
        }();
        return context;
    }

    void SetUp() override {
        context_ = sharedContext();
        if (!context_) GTEST_FAIL() << "no headless EGL/GLES2 context on this machine";
        if (context_->getWidth() != kWidth || context_->getHeight() != kHeight)
            context_->resize(kWidth, kHeight);
        context_->makeCurrent();
        renderer_ = std::make_unique<Renderer>(*context_);
    }

    void TearDown() override {
        renderer_.reset();
        AutoreleasePool::instance().drain();
        TextureCache::instance().removeAllTextures();
    }

    void draw(Scene* scene, float fadeBlack = 0, Color3B fadeColor = Color3B::black()) {
        FrameView view;
        view.scene = scene;
        view.design = Stage::instance().getDesignResolution();
        view.fadeBlack = fadeBlack;
        view.fadeColor = fadeColor;
        renderer_->drawFrame(view);
        ASSERT_TRUE(readFramebuffer(frame_));
    }

    // The frame's pixel at window pixel (x, y), origin bottom-left as in design space.
    Color4B pixel(int x, int y) const {
        int row = frame_.height - 1 - y;
        const uint8_t* p = &frame_.rgba[(size_t(row) * size_t(frame_.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Writes a PNG into the scratch directory and returns its path.
    std::string png(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
        std::string path = dir_.file(name);
        EXPECT_TRUE(writePng(path, w, h, rgba, false));
        return path;
    }

    HeadlessGLContext* context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    Image frame_;
    ScratchDir dir_;
};

inline ::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance) {
    auto off = [&](uint8_t a, uint8_t e) { return std::abs(int(a) - int(e)) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
               << int(actual.a) << "), expected (" << int(expected.r) << ", " << int(expected.g)
               << ", " << int(expected.b) << ", " << int(expected.a) << ") within " << tolerance;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace lumi::rendertest
