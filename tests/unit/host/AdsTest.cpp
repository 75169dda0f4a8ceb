/*
 * Checks both directions of the ad layer: calls go from Ads into the plug-in and the trace, and
 * events come back from the plug-in to the registered listener on another thread.
 * SimulatedAdPlugin plays the ad network, with fireEvent standing for its callbacks. Ads and its
 * simulated plug-in are shared by the whole process, so the fixture selects and clears that
 * plug-in before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host/Ads.hpp"
#include "platform/host/SimulatedAdPlugin.hpp"
#include "unit/audio/TraceCapture.hpp"

namespace lumi {
namespace {

using nlohmann::json;

// Records each callback with the thread it came on. A received "home" banner is shown and
// measured from inside the callback, as the game's bridge does.
class RecordingListener : public AdListener {
  public:
    struct Seen {
        std::string callback;
        std::string placement;
        std::thread::id thread;
        bool operator==(const Seen&) const = default;
    };

    void onAdReceived(const std::string& placement) override {
        record("received", placement);
        // Both calls go back into the plug-in while it is still delivering the event. A plug-in
        // that held a plain mutex during the callback, and needed it for these calls, would lock
        // up here.
        if (placement == "home") {
            Ads::instance().show(placement);
            bannerHeight = Ads::instance().getBannerHeight();
        }
    }
    void onAdFailed(const std::string& p) override { record("failed", p); }
    void onAdWillPresent(const std::string& p) override { record("will-present", p); }
    void onAdDismissed(const std::string& p) override { record("dismissed", p); }
    void onAdWillDismiss(const std::string& p) override { record("will-dismiss", p); }
    void onAdWillLeaveApplication(const std::string& p) override { record("will-leave", p); }

    std::vector<Seen> seen;
    // Stays at -1 until a "home" banner was received, so a missing measurement cannot pass for a
    // real height.
    float bannerHeight = -1;

  private:
    void record(const char* callback, const std::string& placement) {
        // Guards only the writing side. The tests read the list without the lock right after
        // fireEvent, and so count on the callback being finished when that call returns.
        std::lock_guard lock(mutex_);
        seen.push_back({callback, placement, std::this_thread::get_id()});
    }
    std::mutex mutex_;
};

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With a null plug-in Ads goes back to its simulated one, so calls through Ads end up in
        // plugin_.
        Ads::instance().setPlugin(nullptr);
        plugin_->reset();
    }
    void TearDown() override {
        Ads::instance().setListener(nullptr);
        Ads::instance().setPlugin(nullptr);
        plugin_->reset();
    }

    // Not owned: it points to the simulated plug-in that Ads keeps.
    SimulatedAdPlugin* plugin_ = &Ads::instance().simulated();
};

TEST_F(AdsTest, CallsAreTracedAndTheSdkKeyNeverIs) {
    const std::string secret =
        "k3y-Zq9_SECRET_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    test::TraceCapture trace;
    Ads& ads = Ads::instance();
    ads.init(secret);
    ads.cache("gameover");
    ads.cache("home");
    plugin_->setAvailable("home", true);
    plugin_->setBannerHeight(100);
    EXPECT_TRUE(ads.isAvailable("home"));
    EXPECT_FALSE(ads.isAvailable("gameover"));
    EXPECT_FLOAT_EQ(ads.getBannerHeight(), 100);
    ads.show("home");

    const std::vector<json> expected = {
        {{"ev", "ad"}, {"op", "init"}, {"placement", ""}},
        {{"ev", "ad"}, {"op", "cache"}, {"placement", "gameover"}},
        {{"ev", "ad"}, {"op", "cache"}, {"placement", "home"}},
        {{"ev", "ad"}, {"op", "show"}, {"placement", "home"}},
    };
    // The lists must match exactly, so the isAvailable and getBannerHeight queries above may leave
    // no event.
    EXPECT_EQ(trace.events(), expected);
    EXPECT_EQ(trace.text().find(secret), std::string::npos);
    // Also finds a key that was traced cut or partly masked, which the search for the whole key
    // would miss.
    EXPECT_EQ(trace.text().find("SECRET"), std::string::npos);
    EXPECT_TRUE(plugin_->isInitialized());
    EXPECT_EQ(plugin_->cached(), (std::vector<std::string>{"gameover", "home"}));
}

TEST_F(AdsTest, EventsReachTheListenerFromAnotherThread) {
    RecordingListener listener;
    Ads::instance().setListener(&listener);
    plugin_->setBannerHeight(90);
    test::TraceCapture trace;
    const std::pair<const char*, const char*> events[] = {
        {"home", "received"},      {"home", "failed"},           {"gameover", "will-present"},
        {"gameover", "dismissed"}, {"gameover", "will-dismiss"}, {"gameover", "will-leave"},
    };
    for (const auto& [placement, event] : events)
        EXPECT_TRUE(plugin_->fireEvent(placement, event)) << event;
    // Unknown and empty event names are refused and do not reach the listener. These two calls
    // account for the two log events counted at the end.
    EXPECT_FALSE(plugin_->fireEvent("home", "exploded"));
    EXPECT_FALSE(plugin_->fireEvent("home", ""));

    ASSERT_EQ(listener.seen.size(), std::size(events));
    for (size_t i = 0; i < listener.seen.size(); ++i) {
        EXPECT_EQ(listener.seen[i].callback, events[i].second);
        EXPECT_EQ(listener.seen[i].placement, events[i].first);
        // The callback must arrive on a thread other than the one that fired the event.
        EXPECT_NE(listener.seen[i].thread, std::this_thread::get_id());
    }
    // The listener's calls back into the plug-in, made on the plug-in's thread, went through.
    EXPECT_FLOAT_EQ(listener.bannerHeight, 90);
    EXPECT_EQ(plugin_->shown(), std::vector<std::string>{"home"});
    const std::vector<json> shownTrace = {{{"ev", "ad"}, {"op", "show"}, {"placement", "home"}}};
    // Six events are fired, but only "received" for "home" makes the listener call show, hence a
    // single ad event.
    EXPECT_EQ(trace.events("ad"), shownTrace);
    EXPECT_EQ(trace.events("log").size(), 2u);
}

TEST_F(AdsTest, ListenerMovesToAReplacementPlugin) {
    RecordingListener listener;
    Ads::instance().setListener(&listener);
    auto next = std::make_shared<SimulatedAdPlugin>();
    // The listener was set before this switch, so setPlugin itself has to hand it on to the new
    // plug-in.
    Ads::instance().setPlugin(next);
    EXPECT_TRUE(next->fireEvent("gameover", "dismissed"));
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].callback, "dismissed");
    // The plug-in that was replaced no longer reaches the listener.
    EXPECT_TRUE(plugin_->fireEvent("gameover", "dismissed"));
    EXPECT_EQ(listener.seen.size(), 1u);

    // With no listener left, fireEvent still returns true: its result tells whether the event name
    // is known, not whether anyone heard it.
    Ads::instance().setListener(nullptr);
    EXPECT_TRUE(next->fireEvent("gameover", "dismissed"));
    EXPECT_EQ(listener.seen.size(), 1u);
}

}  // namespace
}  // namespace lumi
