#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/trace/Trace.hpp"
#include "unit/audio/TraceCapture.hpp"

namespace lumi {
namespace {

struct SinkLine {
    LogLevel level;
    std::string tag;
    std::string text;
};

// Records what a host's log would get, and removes itself with the test.
class SinkCapture {
  public:
    SinkCapture() {
        setLogSink([this](LogLevel level, std::string_view tag, std::string_view text) {
            lines.push_back({level, std::string(tag), std::string(text)});
            // A sink that logs its own doings must not come back here.
            log("sink", "noted");
        });
    }
    ~SinkCapture() { setLogSink(nullptr); }
    std::vector<SinkLine> lines;
};

TEST(TraceLimitTest, ATraceEndsAtItsLimitWithOneLineThatSaysSo) {
    constexpr uint64_t kLimit = 4000;
    Trace::instance().setSizeLimit(kLimit);
    {
        test::TraceCapture capture;
        SinkCapture sink;
        for (int i = 0; i < 200; ++i)
            Trace::instance().effect("a sound with a long enough name.mp3", false);
        std::vector<nlohmann::json> events = capture.events();
        ASSERT_FALSE(events.empty());
        EXPECT_LE(capture.text().size(), kLimit + 200);
        EXPECT_EQ(events.back().value("tag", ""), "trace");
        EXPECT_EQ(events.back().value("level", ""), "warning");
        int warnings = 0;
        for (const SinkLine& line : sink.lines)
            if (line.tag == "trace" && line.level == LogLevel::Warning) ++warnings;
        EXPECT_EQ(warnings, 1);
    }
    {
        // A trace opened again starts counting from nothing.
        test::TraceCapture capture;
        Trace::instance().effect("again.mp3", false);
        EXPECT_EQ(capture.events("effect").size(), 1u);
    }
    Trace::instance().setSizeLimit(0);
}

TEST(TraceLimitTest, ASinkGetsEveryLevelOnceAndWhatItLogsItselfStaysOut) {
    test::TraceCapture capture;
    SinkCapture sink;
    log("t", "debug line");
    logWarning("t", "warning line");
    logError("t", "error line");
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[0].level, LogLevel::Debug);
    EXPECT_EQ(sink.lines[1].level, LogLevel::Warning);
    EXPECT_EQ(sink.lines[2].text, "error line");
    // The sink's own lines still reach the trace.
    int noted = 0;
    for (const nlohmann::json& e : capture.events("log"))
        if (e.value("tag", "") == "sink") ++noted;
    EXPECT_EQ(noted, 3);
}

}  // namespace
}  // namespace lumi
