/*
 * Runs the game with scripts and checks how it deals with its host: ads, banners, volumes, opened
 * URLs and the rating prompt. Each test plays one script, at times with a start scene or stored
 * values, and then reads two kinds of result. The trace's events tell what happened and in what
 * order, while the JSON files written during the run show the scene, the globals or the store at
 * one moment.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"

namespace lumi::test {
namespace {

namespace fs = std::filesystem;

using BridgeTest = GameScenarioTest;

// Counts the calls of one host method over the whole run, so launch and all visits are included.
int hostCalls(const RunResult& r, const std::string& method) {
    int n = 0;
    for (const auto& h : r.events("host"))
        n += h["method"] == method;
    return n;
}

TEST_F(BridgeTest, FourthChooserVisitOfARunOffersTheRatingPrompt) {
    RunResult r = play("ads_four_visits.script", {"--scene", "Level_Screen"});
    // Four visits make three ad calls, and the dump of the fourth shows the rating prompt.
    EXPECT_EQ(hostCalls(r, "showApplovinFullAd"), 3);
    auto dump = r.readJson("visit4.json");
    EXPECT_EQ(nodesOfClass(dump, "RatePopup").size(), 1u);
    auto g = r.readJson("globals.json");
    EXPECT_EQ(g["isReviewRunning"], true);
    EXPECT_EQ(g["isFullAdDisplay"], true);
    EXPECT_EQ(g["CommanBridge.ad_counter"], 1);
    EXPECT_EQ(g["CommanBridge.ad_gate"], 1);
}

TEST_F(BridgeTest, AfterRatingTheTenthRequestRunsOneInterstitialChain) {
    // The same script with isReviewCancle stored as 1: no prompt comes up, and the number of ad
    // calls rises from three to four.
    RunResult r = play("ads_four_visits.script",
                       {"--scene", "Level_Screen", "--kv", "isGameLaunchFirstTime=bool:true",
                        "--kv", "isReviewCancle=int:1"});
    EXPECT_EQ(hostCalls(r, "showApplovinFullAd"), 4);
    EXPECT_TRUE(nodesOfClass(r.readJson("visit4.json"), "RatePopup").empty());
    EXPECT_EQ(r.readJson("globals.json")["CommanBridge.ad_counter"], 2);
}

TEST_F(BridgeTest, AdMobBannerSqueezesTheRunningSceneOverOneSecond) {
    RunResult r = play("banner_admob.script", {"--window", "720x1280"});
    // A banner of 100 in a window 1280 high leaves 1 - 100/1280 = 0.921875 of the height.
    const double ratio = 1 - 100.0 / 1280;
    auto half = r.readJson("half.json");
    // Strictly between the end value and 1, so the scene is still on its way and did not jump.
    EXPECT_GT(half["sy"].get<double>(), ratio);
    EXPECT_LT(half["sy"].get<double>(), 1.0);
    EXPECT_NEAR(r.readJson("squeezed.json")["sy"].get<double>(), ratio, 1e-6);
    // Only the height is squeezed; the width keeps its full scale.
    EXPECT_DOUBLE_EQ(r.readJson("squeezed.json")["sx"].get<double>(), 1.0);
    EXPECT_NEAR(r.readJson("kv.json")["AdScaleRatio"].get<double>(), ratio, 1e-6);
    EXPECT_EQ(r.readJson("again.json")["actions"], 0) << "the same height animates once";
    int ratioWrites = 0;
    for (const auto& kv : r.events("kv"))
        ratioWrites += kv["key"] == "AdScaleRatio";
    EXPECT_EQ(ratioWrites, 2) << "launch's 1.0 and the banner's ratio";
    EXPECT_EQ(hostCalls(r, "BannerUnLoad"), 2) << "each received banner sends the host's away";
}

TEST_F(BridgeTest, HostBannerGivesWayToTheAdMobBanner) {
    RunResult r = play("banner_host.script");
    EXPECT_EQ(hostCalls(r, "BannerUnLoad"), 1) << "only the 200 px report removes it";
    // The host's own banner leaves both the stored ratio and the scene at full height.
    EXPECT_DOUBLE_EQ(r.readJson("kv.json")["AdScaleRatio"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(r.readJson("scene.json")["sy"].get<double>(), 1.0);
}

TEST_F(BridgeTest, VolumeOnAfterAnAdRestoresEffectsToHalf) {
    RunResult r = play("volumes.script");
    auto volumes = r.events("volume");
    // Guards the step back by four from the end just below.
    ASSERT_GE(volumes.size(), 4u);
    // The last four events are one mute and one restore, each setting music first and then
    // effects: 0, 0, 0.1, 0.5.
    auto last = volumes.end() - 4;
    EXPECT_EQ((*last)["music"], 0.0);
    EXPECT_EQ((*(last + 1))["effects"], 0.0);
    EXPECT_EQ((*(last + 2))["music"], 0.1);
    EXPECT_EQ((*(last + 3))["effects"], 0.5);

    // With the music stored as off, the same script must not bring any sound back. The first two
    // events of the run are not checked.
    RunResult off = play("volumes.script", {"--kv", "isGameLaunchFirstTime=bool:true", "--kv",
                                            "isMusicOn=bool:false"});
    auto v = off.events("volume");
    ASSERT_FALSE(v.empty());
    for (size_t i = 2; i < v.size(); ++i) {
        for (const auto& [k, value] : v[i].items()) {
            // An event carries other fields too, so just the two volume fields are compared.
            if (k == "music" || k == "effects") {
                EXPECT_EQ(value, 0.0) << v[i].dump();
            }
        }
    }
}

TEST_F(BridgeTest, RatingPromptOffersTheButtonTheStarsAskFor) {
    RunResult r = play("rating_prompt.script", {"--scene", "Level_Screen"});
    // Gives -1 for a missing node, which is neither the 0 of a hidden button nor the 1 of a shown
    // one, so a missing button fails either check.
    auto scaleOf = [](const nlohmann::json& dump, int tag) {
        auto found = nodesWithTag(dump, tag);
        return found.empty() ? -1.0 : found[0]["sx"].get<double>();
    };
    auto three = r.readJson("three.json");
    // Three stars show the button with tag 201 and four stars the one with tag 202; the other is
    // scaled to 0 each time.
    EXPECT_EQ(scaleOf(three, 201), 1.0);
    EXPECT_EQ(scaleOf(three, 202), 0.0);
    auto four = r.readJson("four.json");
    EXPECT_EQ(scaleOf(four, 201), 0.0);
    EXPECT_EQ(scaleOf(four, 202), 1.0);

    // The store page was refused: the prompt stays and nothing is stored.
    EXPECT_EQ(nodesOfClass(r.readJson("refused.json"), "RatePopup").size(), 1u);
    EXPECT_EQ(r.readJson("kv.json")["isReviewCancle"], 0);

    auto urls = r.events("url");
    // One URL from each button: the refused store page, then the accepted mail. Only after the
    // accepted one is the prompt gone and isReviewCancle set to 1.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["accepted"], false);
    EXPECT_EQ(urls[1]["url"],
              "mailto:to=support@lumivelle.example?cc=&subject=Lumivelle Review &body=Write us "
              "your valuable review");
    EXPECT_EQ(urls[1]["accepted"], true);
    EXPECT_TRUE(nodesOfClass(r.readJson("closed.json"), "RatePopup").empty());
    EXPECT_EQ(r.readJson("kv_closed.json")["isReviewCancle"], 1);
    EXPECT_EQ(r.readJson("globals.json")["isReviewRunning"], false);
}

TEST_F(BridgeTest, BackKeyClosesThePromptOnTheChooserOnly) {
    RunResult chooser = play("prompt_back.script", {"--scene", "Level_Screen"});
    EXPECT_TRUE(nodesOfClass(chooser.readJson("closed.json"), "RatePopup").empty());
    EXPECT_EQ(chooser.readJson("closed.json")["children"][0]["class"], "Level_Screen");
    // The flag follows 0.3 s later, so the closing key does nothing else.
    EXPECT_EQ(chooser.readJson("just_closed.json")["isReviewRunning"], true);
    EXPECT_EQ(chooser.readJson("later.json")["isReviewRunning"], false);
    // A single scene event is the start scene itself, so the back key led nowhere else.
    EXPECT_EQ(chooser.events("scene").size(), 1u) << "the chooser stayed";

    // On Hair_Level the same prompt is still there after the back key, and the scene does not
    // change either.
    RunResult hair = play("hair_prompt_back.script", {"--scene", "Hair_Level"});
    EXPECT_EQ(nodesOfClass(hair.readJson("still.json"), "RatePopup").size(), 1u);
    EXPECT_EQ(hair.events("scene").size(), 1u);
}

TEST_F(BridgeTest, HostBannerOfZeroGivesTheFullHeightBack) {
    RunResult r = play("resetviewscale_zero.script");
    EXPECT_DOUBLE_EQ(r.readJson("kv.json")["AdScaleRatio"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(r.readJson("back_to_full.json")["sy"].get<double>(), 1.0);
    std::vector<double> ratios;
    // Collects each write of the ratio in order, since the final store alone could not show that
    // the banner had changed it in between.
    for (const auto& kv : r.events("kv"))
        if (kv["key"] == "AdScaleRatio") ratios.push_back(kv["value"]);
    ASSERT_EQ(ratios.size(), 3u);
    // A banner of 300 in a height of 1024 gives 0.70703125; the report of zero then writes exactly
    // 1 again.
    EXPECT_NEAR(ratios[1], 1 - 300.0 / 1024, 1e-6);
    EXPECT_EQ(ratios[2], 1.0);
}

}  // namespace
}  // namespace lumi::test
