/*
 * Checks the bridge from the game to its host platform: Host passes static method calls and URLs
 * to a backend and traces each with its arguments and answer. SimulatedHostBackend records what it
 * was asked and gives answers set beforehand, so the tests compare the trace with its record. Both
 * objects are shared by the whole process, so the fixture selects and clears the simulated backend
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/host/Host.hpp"
#include "platform/host/SimulatedHostBackend.hpp"
#include "unit/audio/TraceCapture.hpp"

namespace lumi {
namespace {

using nlohmann::json;

constexpr const char* kActivity = "org/lumivelle/AppActivity";

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Null selects Host's own simulated backend again, which matters after a test that
        // installed another.
        Host::instance().setBackend(nullptr);
        simulated_->reset();
    }
    void TearDown() override {
        Host::instance().setBackend(nullptr);
        simulated_->reset();
    }

    // Not owned: it points to the simulated backend that Host keeps.
    SimulatedHostBackend* simulated_ = &Host::instance().simulated();
};

TEST_F(HostTest, StaticCallsTraceMethodSignatureArgsAndReturn) {
    test::TraceCapture trace;
    // Only this method gets an answer; showStartAppFullAd has none set and so returns false below.
    simulated_->setBooleanReturn("showApplovinFullAd", true);
    Host::instance().callStaticVoidMethod(kActivity, "sharePhoto", "(Ljava/lang/String;)V",
                                          {"/data/shot.png"});
    // Covers the four argument kinds in one call. The float must be traced as 0.1 and not in its
    // widened form 0.10000000149, and the quote inside the string must survive the JSON escaping.
    Host::instance().callStaticVoidMethod(kActivity, "mixed", "(IFZLjava/lang/String;)V",
                                          {int32_t{-7}, 0.1f, true, "x\"y"});
    EXPECT_TRUE(Host::instance().callStaticBooleanMethod(kActivity, "showApplovinFullAd", "()Z"));
    EXPECT_FALSE(Host::instance().callStaticBooleanMethod(kActivity, "showStartAppFullAd", "()Z"));

    const std::vector<json> expected = {
        {{"ev", "host"},
         {"method", "sharePhoto"},
         {"sig", "(Ljava/lang/String;)V"},
         {"args", {"/data/shot.png"}}},
        {{"ev", "host"},
         {"method", "mixed"},
         {"sig", "(IFZLjava/lang/String;)V"},
         {"args", {-7, 0.1, true, "x\"y"}}},
        {{"ev", "host"},
         {"method", "showApplovinFullAd"},
         {"sig", "()Z"},
         {"args", json::array()},
         {"ret", true}},
        {{"ev", "host"},
         {"method", "showStartAppFullAd"},
         {"sig", "()Z"},
         {"args", json::array()},
         {"ret", false}},
    };
    // Void calls have no "ret" key at all, while a call without arguments still has an empty
    // "args" array.
    EXPECT_EQ(trace.events(), expected);

    auto calls = simulated_->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].className, kActivity);
    EXPECT_EQ(calls[0].args, std::vector<HostArg>{std::string("/data/shot.png")});
    // An empty ret sets a void call apart from a boolean one that answered false.
    EXPECT_FALSE(calls[0].ret.has_value());
    EXPECT_EQ(calls[2].ret, true);
}

TEST_F(HostTest, UncallableBooleanMethodAnswersFalse) {
    struct NoSuchMethod : HostBackend {
        bool openURL(const std::string&) override { return false; }
        bool callStaticVoidMethod(const std::string&, const std::string&, const std::string&,
                                  const std::vector<HostArg>&) override {
            return false;
        }
        std::optional<bool> callStaticBooleanMethod(const std::string&, const std::string&,
                                                    const std::string&,
                                                    const std::vector<HostArg>&) override {
            // Says that the method could not be called, which is different from a call that
            // returned false.
            return std::nullopt;
        }
    };
    // Host shares ownership of this backend, which stays in place until TearDown selects the
    // simulated one.
    Host::instance().setBackend(std::make_shared<NoSuchMethod>());
    test::TraceCapture trace;
    // Host turns the missing answer into false, both for the caller and in the trace, so callers
    // have no third case to handle.
    EXPECT_FALSE(Host::instance().callStaticBooleanMethod(kActivity, "missing", "()Z"));
    auto events = trace.events("host");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["ret"], false);
}

TEST_F(HostTest, UrlAcceptanceFollowsTheLongestMatchingPrefix) {
    // The longest prefix is set first and shorter ones after it, so a lookup in which the last
    // match wins would refuse the details page.
    simulated_->setUrlAccepted("https://play.google.com/store/apps/details", true);
    simulated_->setUrlAccepted("https://", false);
    simulated_->setUrlAccepted("https://play.google.com/", false);
    simulated_->setUrlAccepted("mailto:", false);
    struct Case {
        const char* url;
        bool accepted;
    };
    // The "dev" page misses the details prefix and falls to the shorter, refused one. The market
    // URL and the empty one match no prefix and are accepted by default.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=a.b", true},
        {"https://play.google.com/store/apps/dev?id=1", false},
        {"https://example.com/", false},
        {"mailto:help@example.com", false},
        {"market://details?id=a.b", true},
        {"", true},
    };
    test::TraceCapture trace;
    for (const auto& c : cases)
        EXPECT_EQ(Host::instance().openURL(c.url), c.accepted) << c.url;
    auto events = trace.events("url");
    ASSERT_EQ(events.size(), std::size(cases));
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i],
                  json({{"ev", "url"}, {"url", cases[i].url}, {"accepted", cases[i].accepted}}));
    // Refused URLs are recorded as well, so all six cases appear here.
    EXPECT_EQ(simulated_->openedUrls().size(), std::size(cases));
}

TEST_F(HostTest, CallsFromManyThreadsAreAllRecordedAndTraced) {
    // Set before the threads start, so none of their calls can see the default answer of false.
    simulated_->setBooleanReturn("ping", true);
    test::TraceCapture trace;
    constexpr int kThreads = 8;
    constexpr int kCalls = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, as the loop changes it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < kCalls; ++i) {
                Host::instance().callStaticBooleanMethod(kActivity, "ping", "(II)Z",
                                                         {int32_t{t}, int32_t{i}});
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // 8 threads with 50 calls each make 400. An update lost between threads, in the backend or in
    // the trace, would leave fewer.
    EXPECT_EQ(simulated_->calls().size(), size_t{kThreads * kCalls});
    auto events = trace.events("host");
    ASSERT_EQ(events.size(), size_t{kThreads * kCalls});
    for (const auto& event : events)
        EXPECT_EQ(event["ret"], true);
}

}  // namespace
}  // namespace lumi
