/*
 * Plays input scripts through the game runner and checks what comes out: the trace events, and the
 * JSON dumps of the scene, the globals and the store. Cases that use the generated asset pack as
 * it is go through play; the two that need another prompt panel first build a pack of their own
 * and go through playOn. The small counters turn the trace into numbers, while the node helpers
 * search the dumps, so a case can tell what was asked of the host from what stood on the screen.
 * The last three cases start the runner with --family and look mostly for things that must be
 * absent.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"

namespace lumi::test {
namespace {

namespace fs = std::filesystem;

// States a child reaches by tapping fast, and the family mode of the desktop window.
class ShellFaultsTest : public GameScenarioTest {
  protected:
    // The generated pack with the prompt's panel replaced: absent (`size` empty) or a plain
    // picture of that size.
    static std::string packWithPromptPanel(const std::string& label, int width, int height) {
        // The label keeps the two variants apart within one process, and the process id keeps test
        // processes that run at the same time out of each other's folders.
        fs::path out = fs::temp_directory_path() /
                       ("lumi-prompt-pack-" + label + "-" + std::to_string(getpid()));
        // A folder left by an earlier process with the same id would make create_symlink throw on
        // the first name that already exists.
        fs::remove_all(out);
        fs::create_directories(out);
        // The other pictures are linked, not copied. The panel must not be linked: writing the
        // replacement through a link would overwrite the picture in the shared pack.
        for (const auto& entry : fs::directory_iterator(assetPack()))
            if (entry.path().filename() != "RP_Back_Panel.png")
                fs::create_symlink(entry.path(), out / entry.path().filename());
        // Width alone decides: 0 leaves the picture out of the pack whatever the height, and a
        // positive width needs a real height as well.
        if (width > 0) writeSolidPng(out / "RP_Back_Panel.png", width, height, 0xFF6FA8FF);
        return out.string();
    }

    // Runs a scenario on the given pack instead of the generated one. A bad exit code is recorded
    // with the runner's error text but does not end the test, so the checks after it still run on
    // whatever the run left behind.
    RunResult playOn(const std::string& pack, const std::string& script,
                     std::vector<std::string> extra) {
        extra.insert(extra.end(), {"--assets", pack});
        RunResult r = runScript(LUMI_GAME_RUNNER, scenario(script), extra);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return r;
    }
};

// Counts exact matches on the method name and gives 0 when the host was never called. Every host
// event must carry the field, since reading an absent key from a const json object is not allowed.
int hostCalls(const RunResult& r, const std::string& method) {
    int n = 0;
    for (const auto& h : r.events("host"))
        n += h["method"] == method;
    return n;
}

int scenesNamed(const RunResult& r, const std::string& name) {
    int n = 0;
    for (const auto& s : r.events("scene"))
        n += s["name"] == name;
    return n;
}

// Matches a part of the text, so a short phrase also counts the longer lines that contain it. The
// banner test relies on this.
int logLines(const RunResult& r, const std::string& part) {
    int n = 0;
    for (const auto& e : r.events("log"))
        n += e["text"].get<std::string>().find(part) != std::string::npos;
    return n;
}

// The ad request and the prompt must each occur once. Looking at the dump alone would miss a
// second request, and looking at the trace alone would miss a second popup.
TEST_F(ShellFaultsTest, BackAfterThePanelsChooserButtonMakesOneChooserAndOnePrompt) {
    RunResult r = play("panel_chooser_back.script", {"--scene", "Panel_Test_Scene"});
    EXPECT_EQ(scenesNamed(r, "Level_Screen"), 1);
    EXPECT_EQ(hostCalls(r, "showApplovinFullAd"), 1);
    EXPECT_EQ(nodesOfClass(r.readJson("chooser.json"), "RatePopup").size(), 1u);
    EXPECT_EQ(r.readJson("globals.json")["isReviewRunning"], true);
}

TEST_F(ShellFaultsTest, ArrowMashLeavesOneUprightCardAndATapTakesIt) {
    RunResult r = play("chooser_arrow_mash.script", {"--scene", "Level_Screen"});
    auto dump = r.readJson("mashed.json");
    // Every card picture must be in the dump exactly once, shown or not. Card 1 is the upright one
    // at full width, and cards 2 to 6 are folded to a width of 0.
    for (int n = 1; n <= 6; ++n) {
        auto cards = nodesWithImage(dump, "Main_Level_" + std::to_string(n) + ".png");
        ASSERT_EQ(cards.size(), 1u) << n;
        const auto& card = cards[0];
        if (n == 1) {
            EXPECT_DOUBLE_EQ(card["sx"].get<double>(), 1.0);
            // The rotation may have gone through whole turns. The remainder takes off the nearest
            // multiple of 360, so 720.0004 gives 0.0004 and 359.9996 gives -0.0004, and both pass;
            // a plain modulo would leave the second near 360.
            EXPECT_NEAR(std::remainder(card["rot"].get<double>(), 360.0), 0.0, 1e-3);
        } else {
            EXPECT_DOUBLE_EQ(card["sx"].get<double>(), 0.0) << "card " << n << " still shows";
        }
    }
    EXPECT_EQ(r.readJson("globals.json")["curr_level_no"], 1);
}

// Leaving the chooser early must cancel what it had pending. The title dump shows that no popup
// came along, the trace that no ad was requested, and both flags must be down.
TEST_F(ShellFaultsTest, QuickBackTakesTheChoosersRequestAlong) {
    RunResult r = play("chooser_quick_back.script", {"--scene", "Level_Screen"});
    auto title = r.readJson("title.json");
    EXPECT_EQ(title["children"][0]["class"], "Main_Screen");
    EXPECT_TRUE(nodesOfClass(title, "RatePopup").empty());
    EXPECT_EQ(hostCalls(r, "showApplovinFullAd"), 0);
    EXPECT_EQ(r.readJson("globals.json")["isReviewRunning"], false);
    EXPECT_EQ(r.readJson("globals.json")["isFullAdDisplay"], false);
}

// A refused height leaves the scale at 1.0 both in the scene's sy and in the stored AdScaleRatio.
// The limit itself is allowed: a banner that leaves exactly half gives 0.5.
TEST_F(ShellFaultsTest, BannersLeavingLessThanHalfTheWindowAreIgnored) {
    RunResult r = play("banner_outside_window.script");
    EXPECT_DOUBLE_EQ(r.readJson("host.json")["sy"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(r.readJson("admob.json")["sy"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(r.readJson("refused.json")["AdScaleRatio"].get<double>(), 1.0);
    EXPECT_EQ(hostCalls(r, "BannerUnLoad"), 1)
        << "the refused plug-in banner still hides the host's";
    EXPECT_EQ(logLines(r, "host banner height ignored"), 2);
    // This phrase is also part of the host's message, so the 3 lines are the 2 counted above and
    // one more for the plug-in's banner.
    EXPECT_EQ(logLines(r, "banner height ignored"), 3) << "one line for each refused height";
    EXPECT_DOUBLE_EQ(r.readJson("half.json")["AdScaleRatio"].get<double>(), 0.5);
}

TEST_F(ShellFaultsTest, PromptWithoutItsPanelIsNotShownAndACardAnswers) {
    // A width of 0 builds the pack without the panel picture, so the prompt cannot be built and
    // the review flag must stay down, or the chooser would wait for an answer nobody can give.
    RunResult r = playOn(packWithPromptPanel("missing", 0, 0), "prompt_missing_panel.script",
                         {"--scene", "Level_Screen"});
    EXPECT_TRUE(nodesOfClass(r.readJson("chooser.json"), "RatePopup").empty());
    EXPECT_EQ(r.readJson("globals.json")["isReviewRunning"], false);
    EXPECT_EQ(logLines(r, "rating prompt not shown"), 1);
    EXPECT_EQ(r.readJson("tapped.json")["curr_level_no"], 1);
    bool inputOff = false;
    // Each event overwrites the flag, so the last one counts: input must still be off when the run
    // ends. A trace without input events leaves it false and fails.
    for (const auto& e : r.events("input"))
        inputOff = e["enabled"] == false;
    EXPECT_TRUE(inputOff) << "the card was taken";
}

TEST_F(ShellFaultsTest, PromptCloseButtonStaysOnASmallPanel) {
    RunResult r = playOn(packWithPromptPanel("small", 300, 200), "prompt_close.script",
                         {"--scene", "Level_Screen"});
    auto closes = nodesWithImage(r.readJson("prompt.json"), "Rate_Close_Button.png");
    ASSERT_EQ(closes.size(), 1u);
    // Boxes are in the scene's space: the close button lies on the panel, and so on screen.
    auto panels = nodesWithImage(r.readJson("prompt.json"), "RP_Back_Panel.png");
    ASSERT_EQ(panels.size(), 1u);
    // A box holds x, y, width and height, so the far edges are box[0] + box[2] and box[1] +
    // box[3]. All four edges are compared, as a button placed for a larger panel could stick out
    // on any side.
    auto box = closes[0]["box"], panel = panels[0]["box"];
    EXPECT_GE(box[0].get<double>(), panel[0].get<double>());
    EXPECT_GE(box[1].get<double>(), panel[1].get<double>());
    EXPECT_LE(box[0].get<double>() + box[2].get<double>(),
              panel[0].get<double>() + panel[2].get<double>());
    EXPECT_LE(box[1].get<double>() + box[3].get<double>(),
              panel[1].get<double>() + panel[3].get<double>());
    EXPECT_TRUE(nodesOfClass(r.readJson("closed.json"), "RatePopup").empty());
    EXPECT_EQ(r.readJson("globals.json")["isReviewRunning"], false);
}

// The exact count of two matters as much as the order: a third host call, such as a share of a
// picture that was never taken, fails here.
TEST_F(ShellFaultsTest, FailedScreenshotHidesTheLoadingBarAgain) {
    RunResult r = play("panel_capture_fail.script", {"--scene", "Panel_Test_Scene"});
    auto host = r.events("host");
    ASSERT_EQ(host.size(), 2u);
    EXPECT_EQ(host[0]["method"], "showLoadingBar");
    EXPECT_EQ(host[1]["method"], "hideLoadingBar");
    EXPECT_EQ(host[1]["sig"], "()V");
}

// The chooser is visited four times and each visit has its own dump, so a prompt that appears only
// on a later visit is caught too.
TEST_F(ShellFaultsTest, FamilyModeAsksForNoInterstitialAndNoPrompt) {
    RunResult r = play("family_chooser_visits.script", {"--scene", "Level_Screen", "--family"});
    EXPECT_EQ(scenesNamed(r, "Level_Screen"), 4);
    for (const char* visit : {"visit1.json", "visit2.json", "visit3.json", "visit4.json"})
        EXPECT_TRUE(nodesOfClass(r.readJson(visit), "RatePopup").empty()) << visit;
    EXPECT_TRUE(r.events("host").empty());
    // Other ad operations may appear in the trace; showing one is what family mode rules out.
    for (const auto& ad : r.events("ad"))
        EXPECT_NE(ad["op"], "show");
    EXPECT_EQ(r.readJson("globals.json")["isReviewRunning"], false);
    EXPECT_EQ(r.readJson("globals.json")["isFamilyMode"], true);
}

TEST_F(ShellFaultsTest, FamilyModeShowsNoBanner) {
    RunResult r = play("family_banner.script", {"--family"});
    // Starting the plug-in is allowed. Any other operation fails, and the whole event is printed
    // to show which one it was.
    for (const auto& ad : r.events("ad"))
        EXPECT_EQ(ad["op"], "init") << ad.dump();
    EXPECT_EQ(hostCalls(r, "BannerLoad"), 0);
    EXPECT_EQ(hostCalls(r, "BannerUnLoad"), 0);
    EXPECT_EQ(r.readJson("store.json")["AdScaleRatio"], 1.0) << "nothing squeezes the scene";
}

// The dumps follow the gate through its life: up, still up after a short and a long hold, then
// gone after the back key and gone again after its cross.
TEST_F(ShellFaultsTest, FamilyModeGateOpensNothingForTapsOrHolds) {
    RunResult r = play("family_more_apps.script", {"--scene", "Main_Screen", "--family"});
    EXPECT_EQ(nodesOfClass(r.readJson("gate.json"), "ParentalGate").size(), 1u);
    EXPECT_EQ(nodesOfClass(r.readJson("still_gate.json"), "ParentalGate").size(), 1u)
        << "a tap and a 1.9 s hold leave the gate up";
    EXPECT_EQ(nodesOfClass(r.readJson("opened.json"), "ParentalGate").size(), 1u)
        << "a 4 s hold leaves it up too";
    EXPECT_TRUE(nodesOfClass(r.readJson("back_closed.json"), "ParentalGate").empty());
    EXPECT_TRUE(nodesOfClass(r.readJson("cross_closed.json"), "ParentalGate").empty());

    EXPECT_TRUE(r.events("url").empty()) << "no hold opens a page";
    // Leave events come in the order of the closings, so the back key is first and the cross
    // second. Two in all also means that no hold closed the gate.
    auto leaves = r.events("leave");
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0]["why"], "back");
    EXPECT_EQ(leaves[1]["why"], "cross");
    EXPECT_EQ(hostCalls(r, "showExitPop"), 0) << "the back key closed the gate only";
    EXPECT_EQ(r.readJson("globals.json")["isMusicOn"], false) << "the title answers again";
}

}  // namespace
}  // namespace lumi::test
