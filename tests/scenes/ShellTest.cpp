/*
 * Runs the game from launch through the title, the chooser, the hair styles and the button panel,
 * and checks the normal behaviour of each. A case plays one script, sometimes with preset store
 * values or a data folder prepared beforehand, and then reads the ordered trace and the JSON dumps
 * the script asked for. Order and counts in the trace show which taps were accepted, and the dumps
 * show how the nodes stood at a chosen moment. Cases that prepare a data folder must fill it
 * before the run and remove it afterwards, because launch itself deletes files there.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"

namespace lumi::test {
namespace {

namespace fs = std::filesystem;

using ShellTest = GameScenarioTest;

// With an empty store, launch writes its defaults, shows the splash, starts the ads and goes on to
// the title with music at 0.1 and effects at 1.0.
TEST_F(ShellTest, FirstLaunchWritesEveryFirstLaunchKeyAndPlaysMusicQuietly) {
    RunResult r = play("first_launch.script");
    auto kv = r.readJson("kv.json");
    // The whole store is compared, so a key too many fails just like a missing one or a wrong
    // value.
    nlohmann::json expected = {
        {"isGameLaunchFirstTime", true}, {"isMusicOn", true},    {"isSoundOn", true},
        {"isReviewCancle", 0},           {"Current_Balence", 0}, {"password_reset", false},
        {"AdScaleRatio", 1.0},
    };
    // Adds two keys for each of four slots, Pssword_1 with Pssword_bool_1 up to Pssword_4 with
    // Pssword_bool_4, which makes 15 keys with the seven above.
    for (int i = 1; i <= 4; ++i) {
        expected["Pssword_" + std::to_string(i)] = 0;
        expected["Pssword_bool_" + std::to_string(i)] = false;
    }
    EXPECT_EQ(kv, expected);
    // nlohmann's json treats 1 and 1.0 as equal, so the comparison above would accept an integer.
    // The stored type needs a check of its own.
    EXPECT_TRUE(kv["AdScaleRatio"].is_number_float());
    EXPECT_FALSE(kv.contains("Pssword_5"));

    auto scenes = r.events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "SplashScreen");
    EXPECT_EQ(scenes[1]["name"], "Main_Screen");
    EXPECT_TRUE(scenes[1]["fade"].is_null());
    // The title follows 2.5 s after the splash, give or take one frame at 60 frames a second, as a
    // scene can change only on a frame.
    EXPECT_NEAR(scenes[1]["t"].get<double>() - scenes[0]["t"].get<double>(), 2.5, 1.0 / 60);

    auto music = r.events("music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back()["op"], "play");
    EXPECT_EQ(music.back()["file"], "bg_music.mp3");
    EXPECT_EQ(music.back()["loop"], true);
    bool musicAt01 = false, effectsAt1 = false;
    // A volume event may carry music or effects. Each one that does overwrites its flag, so the
    // checks below are on the last volume set and not on one passed through on the way.
    for (const auto& v : r.events("volume")) {
        if (v.contains("music")) musicAt01 = v["music"] == 0.1;
        if (v.contains("effects")) effectsAt1 = v["effects"] == 1.0;
    }
    EXPECT_TRUE(musicAt01);
    EXPECT_TRUE(effectsAt1);

    // The splash starts the ad plug-in and loads both placements.
    auto ads = r.events("ad");
    // The count and the order are both fixed: the plug-in must be started before a placement is
    // loaded.
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_EQ(ads[0]["op"], "init");
    EXPECT_EQ(ads[1]["placement"], "gameover");
    EXPECT_EQ(ads[2]["placement"], "home");

    auto dump = r.readJson("title.json");
    EXPECT_EQ(nodesWithImage(dump, "mainscreen_soundon.png").size(), 1u);
    EXPECT_EQ(r.readJson("globals.json")["screenSize"], nlohmann::json({768, 1024}));
}

TEST_F(ShellTest, SecondLaunchWithSoundOffStartsSilentWithTheSoundOffImage) {
    // The flag reads the wrong way round: true means that the first launch is over. The
    // first-launch block stores true, and a launch that finds true skips the block.
    RunResult r = play("first_launch.script",
                       {"--kv", "isGameLaunchFirstTime=bool:true", "--kv", "isMusicOn=bool:false",
                        "--kv", "isSoundOn=bool:false", "--kv", "isReviewCancle=int:1"});
    auto volumes = r.events("volume");
    // Exactly two volume events, music and then effects, both at 0: sound that was audible for a
    // moment before being muted would show up as further events.
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0]["music"], 0.0);
    EXPECT_EQ(volumes[1]["effects"], 0.0);
    auto kv = r.readJson("kv.json");
    // Only the preset keys were in the store, so this default could have come from nowhere but the
    // first-launch block.
    EXPECT_FALSE(kv.contains("Current_Balence")) << "the first-launch block ran again";
    EXPECT_EQ(kv["isReviewCancle"], 1);
    auto dump = r.readJson("title.json");
    EXPECT_EQ(nodesWithImage(dump, "mainscreen_soundof.png").size(), 1u);
    EXPECT_TRUE(nodesWithImage(dump, "mainscreen_soundon.png").empty());
}

// Launch resets just this state: 2 becomes 0, while the test above starts with 1 and finds it
// kept.
TEST_F(ShellTest, LaunchTurnsAReviewStateOf2BackTo0) {
    RunResult r = play("first_launch.script",
                       {"--kv", "isGameLaunchFirstTime=bool:true", "--kv", "isReviewCancle=int:2"});
    EXPECT_EQ(r.readJson("kv.json")["isReviewCancle"], 0);
}

TEST_F(ShellTest, LaunchDeletesTheSlotFilesOfAnEarlierRun) {
    fs::path data = fs::temp_directory_path() / ("lumi-slots-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    // Both kinds of slot file, the highest slot used here, and a photo that has to survive. Each
    // stream is a temporary, so the file is written and closed before the game starts.
    for (const char* name :
         {"GameData_1.plist", "GameData_5.plist", "LegGameData_3.plist", "Photo_1.png"})
        std::ofstream(data / name) << "x";
    RunResult r = play("first_launch.script", {"--data", data.string()});
    EXPECT_FALSE(fs::exists(data / "GameData_1.plist"));
    EXPECT_FALSE(fs::exists(data / "GameData_5.plist"));
    EXPECT_FALSE(fs::exists(data / "LegGameData_3.plist"));
    EXPECT_TRUE(fs::exists(data / "Photo_1.png")) << "only the slot files go";
    std::vector<std::string> deleted;
    for (const auto& f : r.events("file"))
        if (f["op"] == "delete") deleted.push_back(f["name"]);
    // Files go by slot number and not by name prefix, hence 1, then the Leg file of 3, then 5.
    // Slots that had no file leave no delete event.
    EXPECT_EQ(deleted, (std::vector<std::string>{"GameData_1.plist", "LegGameData_3.plist",
                                                 "GameData_5.plist"}));
    fs::remove_all(data);
}

// Outside input at launch: a folder where the store's file should be, and the temporaries of
// writes that a killed process cut short.
TEST_F(ShellTest, AnUnreadableStoreAndLeftoverWritesDoNotStopTheLaunch) {
    fs::path data = fs::temp_directory_path() / ("lumi-leftovers-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "UserDefault.json");
    // 99999999 is above any process id Linux gives; the test's own process is alive.
    std::ofstream(data / "Photo_3.png.tmp99999999-0") << "half a picture";
    std::ofstream(data / "GameData_2.plist.tmp99999999-12") << "half a slot";
    // Carrying the id of this running process, the name belongs to a writer that still exists,
    // unlike the two above.
    std::string live = "Photo_4.png.tmp" + std::to_string(getpid()) + "-0";
    std::ofstream(data / live) << "still being written";
    // Its writer holds it locked while it writes.
    int writer = ::open((data / live).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // An flock lock belongs to this open descriptor, so the game, which is another process, finds
    // the file locked. The descriptor has to stay open until the game has ended; closing it
    // earlier would drop the lock and make the file look abandoned.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    RunResult r = play("first_launch.script", {"--data", data.string()});
    auto scenes = r.events("scene");
    // The launch has to get past the splash. Later scenes are not ruled out, as this case is only
    // about reaching the title.
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], "Main_Screen");
    bool logged = false;
    for (const auto& e : r.events("log"))
        logged |= e["text"] == "cannot read UserDefault.json; the defaults apply";
    EXPECT_TRUE(logged);
    EXPECT_FALSE(fs::exists(data / "Photo_3.png.tmp99999999-0"));
    EXPECT_FALSE(fs::exists(data / "GameData_2.plist.tmp99999999-12"));
    EXPECT_TRUE(fs::exists(data / live));
    ::close(writer);
    fs::remove_all(data);
}

TEST_F(ShellTest, TitleTouchRules) {
    RunResult r = play("title_taps.script");
    // No tap before the play button had grown did anything.
    auto scenes = r.events("scene");
    // Splash, title and chooser, nothing more. An early tap that was accepted would have brought
    // the chooser in sooner or added a scene.
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[2]["name"], "Level_Screen");
    EXPECT_EQ(scenes[2]["fade"], 0.5);

    // Sound off, a second tap within 1 s ignored, then on again: two changes in all.
    std::vector<bool> musicSettings;
    for (const auto& kv : r.events("kv"))
        if (kv["key"] == "isMusicOn") musicSettings.push_back(kv["value"]);
    // Launch writes it once (first launch block), applies it once, then the two taps.
    ASSERT_EQ(musicSettings.size(), 4u);
    EXPECT_EQ(musicSettings[2], false);
    EXPECT_EQ(musicSettings[3], true);

    // The tap effect is played before the volumes change: switching off is heard.
    size_t tapIndex = 0, muteIndex = 0;
    for (size_t i = 0; i < r.trace.size(); ++i) {
        const auto& e = r.trace[i];
        if (!tapIndex && e["ev"] == "effect" && e["file"] == "tap button.mp3") tapIndex = i;
        if (!muteIndex && e["ev"] == "volume" && e.contains("music") && e["music"] == 0.0)
            muteIndex = i;
    }
    ASSERT_GT(tapIndex, 0u);
    ASSERT_GT(muteIndex, 0u);
    EXPECT_LT(tapIndex, muteIndex);

    // The first two taps on the play button's place played nothing.
    auto effects = r.events("effect");
    ASSERT_FALSE(effects.empty());
    // The title's own sound is the first effect of the run, so no tap sound came before it.
    EXPECT_EQ(effects.front()["file"], "title.mp3");
    auto notGrown = r.readJson("not_grown.json");
    auto play = nodesWithImage(notGrown, "mainscreen_play.png");
    ASSERT_EQ(play.size(), 1u);
    // Proves that the early taps really came while the button was still growing; at full size the
    // test would say nothing about them.
    EXPECT_LT(play[0]["sx"].get<double>(), 1.0);
}

// The second press falls inside the pause and is dropped, the third comes after it and counts,
// which gives two calls and not three.
TEST_F(ShellTest, BackTwiceQuicklyAsksForTheExitDialogOnce) {
    RunResult r = play("title_back.script");
    auto host = r.events("host");
    ASSERT_EQ(host.size(), 2u) << "one for the quick pair, one after the 1 s pause";
    for (const auto& h : host) {
        EXPECT_EQ(h["method"], "showExitPop");
        EXPECT_EQ(h["sig"], "()V");
    }
}

TEST_F(ShellTest, ChooserArrowsFollowTheEndOfTheRowAndStayBusy) {
    RunResult r = play("chooser_arrows.script", {"--scene", "Level_Screen"});
    // Gives the opacities of the previous and the next arrow as a pair. The two share one picture
    // and can be told apart only by their order; at() throws if one is missing, so a wrong node is
    // never read.
    auto arrows = [](const nlohmann::json& dump) {
        auto found = nodesWithImage(dump, "LevelDone_next.png");
        EXPECT_EQ(found.size(), 2u);
        // Previous arrow first (added first).
        return std::pair{found.at(0)["opacity"].get<int>(), found.at(1)["opacity"].get<int>()};
    };
    // The dimmed values differ: the previous arrow is at 180 on card 1 as the scene starts, and
    // the next arrow is at 150 once card 6 is reached. One step back to card 5 brings both to 255.
    EXPECT_EQ(arrows(r.readJson("start.json")), std::pair(180, 255));
    EXPECT_EQ(arrows(r.readJson("at6.json")), std::pair(255, 150));
    EXPECT_EQ(arrows(r.readJson("at5.json")), std::pair(255, 255));

    // Card 1 -> 6 in five accepted steps and one step back; the busy and end-of-row taps count
    // for nothing.
    int taps = 0;
    for (const auto& e : r.events("effect"))
        taps += e["file"] == "tap button.mp3";
    EXPECT_EQ(taps, 6);
    // Horizontal scale of card n in a dump: 1 for the card in front, 0 for a folded one, and -1
    // when the card is absent, which matches neither.
    auto card = [&](int n, const char* file) {
        auto dump = r.readJson(file);
        auto c = nodesWithImage(dump, "Main_Level_" + std::to_string(n) + ".png");
        return c.empty() ? -1.0 : c[0]["sx"].get<double>();
    };
    EXPECT_DOUBLE_EQ(card(6, "at6.json"), 1.0);
    EXPECT_DOUBLE_EQ(card(5, "at6.json"), 0.0);
    EXPECT_DOUBLE_EQ(card(5, "at5.json"), 1.0);
}

// The pictures do not lead to the salons in number order, and the fade is not the same for all
// three, so scene and fade are checked together for each tap.
TEST_F(ShellTest, HairStylePicturesStartTheirSalonsCrosswise) {
    struct Case {
        const char* tap;
        const char* scene;
        double fade;
    };
    for (const Case& c : {Case{"tap 391 750", "Level_3", 1.0}, Case{"tap 180 350", "Level_1", 1.0},
                          Case{"tap 600 350", "Level_2", 0.5}}) {
        // The common script leads up to the choice and the tap is added as its last step, so that
        // script has to end with a line break. The wait of 1.2 s outlasts the longest fade of 1.0
        // s.
        RunResult r =
            runScript(LUMI_GAME_RUNNER, scenario("hair_styles.script") + c.tap + "\nwait 1.2\n",
                      {"--scene", "Hair_Level", "--assets", assetPack()});
        // This ends the whole test, so the remaining pictures are not tried after a failed run.
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        auto scenes = r.events("scene");
        ASSERT_FALSE(scenes.empty()) << c.tap;
        EXPECT_EQ(scenes.back()["name"], c.scene) << c.tap;
        EXPECT_EQ(scenes.back()["fade"], c.fade) << c.tap;
    }
}

TEST_F(ShellTest, PanelOpensClosesRewardsAndLeadsBackToTheChooser) {
    RunResult r = play("panel.script", {"--scene", "Panel_Test_Scene"});
    // Returns the whole node with the tag, not just its x, as the callers also read visibility,
    // width and running actions. Gives null when there is none.
    auto buttonX = [](const nlohmann::json& dump, int tag) {
        auto found = nodesWithTag(dump, tag);
        EXPECT_EQ(found.size(), 1u) << tag;
        return found.empty() ? nlohmann::json() : found[0];
    };
    auto closed = r.readJson("closed.json");
    // While the panel is closed, its three buttons are hidden on top of each other at x 384, the
    // middle of the 768 wide screen.
    for (int tag : {102, 103, 104}) {
        auto b = buttonX(closed, tag);
        EXPECT_EQ(b["visible"], false);
        EXPECT_EQ(b["x"], 384);
    }
    auto open = r.readJson("open.json");
    float width = buttonX(open, 101)["w"].get<float>();
    // Open, the buttons stand in a row, each one button width further right than the last. With a
    // width of 100, tags 102, 103 and 104 would be at 484, 584 and 684.
    for (int k = 1; k <= 3; ++k) {
        auto b = buttonX(open, 101 + k);
        EXPECT_EQ(b["visible"], true);
        EXPECT_FLOAT_EQ(b["x"].get<float>(), 384 + k * width);
    }
    auto rewarded = r.readJson("rewarded.json");
    EXPECT_GT(buttonX(rewarded, 102)["actions"].get<int>(), 0) << "the chooser button pulses";

    auto scenes = r.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["name"], "Level_Screen");
    EXPECT_EQ(scenes.back()["fade"], 0.5);
}

// The camera takes a picture, hands it to the host and ignores taps until the share is over; a tap
// after that works again, which makes the second capture.
TEST_F(ShellTest, CameraSharesAFullHeightPictureAndStaysInertUntilTheShareEnds) {
    RunResult r = play("panel_camera.script", {"--scene", "Panel_Test_Scene"});
    auto captures = r.events("capture");
    ASSERT_EQ(captures.size(), 2u) << "the tap during the share took no picture";
    EXPECT_EQ(captures[0]["name"], "Saved_Image.png");
    EXPECT_EQ(captures[0]["ok"], true);
    EXPECT_TRUE(fs::exists(r.data() / "Saved_Image.png"));

    // The squeeze is back at once after the picture was taken at full height.
    EXPECT_DOUBLE_EQ(r.readJson("after_capture.json")["sy"].get<double>(), 0.875);
    auto panels = nodesOfClass(r.readJson("after_capture.json"), "SettingPanel");
    // The panel must be back on the screen after the picture, or the child would have no buttons
    // left.
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]["visible"], true);

    EXPECT_EQ(r.readJson("sharing.json")["isShareRunning"], true);
    EXPECT_EQ(r.readJson("shared.json")["isShareRunning"], false);
    auto shares = r.events("host");
    // Other host calls are passed over. Each of the two captures must show the loading bar once
    // and share once, so both counts are 2.
    int sharePhoto = 0, loadingBar = 0;
    for (const auto& h : shares) {
        if (h["method"] == "sharePhoto") {
            ++sharePhoto;
            EXPECT_EQ(h["sig"], "(Ljava/lang/String;)V");
            // The host gets the full path inside this run's data folder, not the bare file name
            // that the capture event carries.
            EXPECT_EQ(h["args"][0], (r.data() / "Saved_Image.png").string());
        }
        loadingBar += h["method"] == "showLoadingBar";
    }
    EXPECT_EQ(sharePhoto, 2);
    EXPECT_EQ(loadingBar, 2);
}

// When the picture cannot be saved, the panel has to return and the share flag has to be down. No
// share starts, so no end of a share would come to reset the flag later.
TEST_F(ShellTest, FailedScreenshotGivesTheCameraBack) {
    RunResult r = play("panel_capture_fail.script", {"--scene", "Panel_Test_Scene"});
    auto captures = r.events("capture");
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0]["ok"], false);
    auto panels = nodesOfClass(r.readJson("after_failure.json"), "SettingPanel");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]["visible"], true);
    EXPECT_EQ(r.readJson("after_failure.json.globals")["isShareRunning"], false);
    EXPECT_TRUE(r.events("host").size() == 2u) << "the loading bar up and down: nothing to share";
}

}  // namespace
}  // namespace lumi::test
