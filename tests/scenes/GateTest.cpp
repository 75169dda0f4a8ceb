// The parental gate in family mode, tried as a grown-up does: read the challenge from a dump of
// the scene, then play the same run again (a seeded run replays exactly) and answer it.
#include <gtest/gtest.h>

#include <regex>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"

namespace lumi::test {
namespace {

namespace fs = std::filesystem;

struct Way {
    const char* name;   // the way's name in the "leave" event
    const char* scene;  // where the run starts
    // Lines that bring the gate up, 0.5 s before the dump.
    const char* toTheGate;
};

// The panel's camera at (342, 962) once the toggle at (84, 962) has slid it out; the prompt's
// fifth star at (583, 533), its first at (187, 533), and its offered button at (384, 407).
const Way kWays[] = {
    {"developer-page", "Main_Screen", "wait 4\ntap 700 325\nwait 0.5\n"},
    {"store-page", "Prompt_Test_Scene", "wait 0.5\ntap 583 533\nwait 0.1\ntap 384 407\nwait 0.5\n"},
    {"mail", "Prompt_Test_Scene", "wait 0.5\ntap 187 533\nwait 0.1\ntap 384 407\nwait 0.5\n"},
    {"share", "Panel_Test_Scene", "wait 0.5\ntap 84 962\nwait 0.6\ntap 342 962\nwait 0.5\n"},
};

struct Challenge {
    std::vector<int> digits;                        // as the word cards spell them, left to right
    std::map<int, std::pair<double, double>> keys;  // digit -> the centre of its key
};

Challenge readGate(const nlohmann::json& dump) {
    Challenge c;
    const std::regex word(R"(PG_Word_(\d)\.png)"), key(R"(PG_Key_(\d)\.png)");
    std::vector<nlohmann::json> nodes;
    collectNodes(
        dump, [](const auto& n) { return n.value("image", "").starts_with("PG_"); }, nodes);
    for (const auto& n : nodes) {
        std::smatch m;
        std::string image = n["image"];
        if (std::regex_match(image, m, word)) c.digits.push_back(std::stoi(m[1]));
        if (std::regex_match(image, m, key)) {
            const auto& b = n["box"];
            c.keys[std::stoi(m[1])] = {b[0].get<double>() + b[2].get<double>() / 2,
                                       b[1].get<double>() + b[3].get<double>() / 2};
        }
    }
    return c;
}

std::string tapKey(const Challenge& c, int digit) {
    auto [x, y] = c.keys.at(digit);
    return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 0.2\n";
}

class GateTest : public GameScenarioTest {
  protected:
    RunResult run(const Way& way, const std::string& script) {
        RunResult r = runScript(LUMI_GAME_RUNNER, script,
                                {"--scene", way.scene, "--family", "--assets", assetPack()});
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return r;
    }

    Challenge challengeOf(const Way& way) {
        RunResult r = run(way, std::string(way.toTheGate) + "dump gate.json\n");
        Challenge c = readGate(r.readJson("gate.json"));
        EXPECT_EQ(c.digits.size(), 3u);
        EXPECT_EQ(c.keys.size(), 10u);
        EXPECT_TRUE(r.events("leave").empty()) << "nothing is decided before an answer";
        return c;
    }
};

int hostCalls(const RunResult& r, const std::string& method) {
    int n = 0;
    for (const auto& h : r.events("host"))
        n += h["method"] == method;
    return n;
}

TEST_F(GateTest, AGrownUpsAnswerOpensEachWayOut) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        Challenge c = challengeOf(way);
        if (c.digits.size() != 3) continue;
        std::string script = way.toTheGate;
        for (int d : c.digits)
            script += tapKey(c, d);
        script += "wait 0.5\ndump after.json\nglobals globals.json\n";
        RunResult r = run(way, script);

        auto leaves = r.events("leave");
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_EQ(leaves[0]["way"], way.name);
        EXPECT_EQ(leaves[0]["passed"], true);
        EXPECT_EQ(leaves[0]["why"], "answer");
        EXPECT_TRUE(nodesOfClass(r.readJson("after.json"), "ParentalGate").empty());

        auto urls = r.events("url");
        std::string name = way.name;
        if (name == "share") {
            EXPECT_TRUE(urls.empty());
            ASSERT_EQ(hostCalls(r, "sharePhoto"), 1);
            for (const auto& h : r.events("host")) {
                if (h["method"] == "sharePhoto") {
                    EXPECT_EQ(h["args"][0], (r.data() / "album/Photo_1.png").string());
                }
            }
            EXPECT_EQ(r.readJson("globals.json")["isShareRunning"], true)
                << "the share runs until the host says it is done";
        } else {
            ASSERT_EQ(urls.size(), 1u);
            std::string url = urls[0]["url"];
            const std::string expected = name == "mail"         ? "mailto:to="
                                         : name == "store-page" ? "details?id="
                                                                : "developer";
            EXPECT_NE(url.find(expected), std::string::npos) << url;
        }
    }
}

TEST_F(GateTest, AWrongKeyCrossOrBackOpensNothing) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        Challenge c = challengeOf(way);
        if (c.digits.size() != 3) continue;
        // Right, right, wrong: the last key shuts it. Then the cross (651, 760) and the back key
        // on gates brought up again.
        const std::string endings[] = {
            tapKey(c, c.digits[0]) + tapKey(c, c.digits[1]) + tapKey(c, (c.digits[2] + 1) % 10),
            "tap 651 760\nwait 0.2\n", "back\nwait 0.2\n"};
        const char* whys[] = {"wrong", "cross", "back"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(whys[i]);
            RunResult r = run(
                way, std::string(way.toTheGate) + endings[i] + "dump after.json\nglobals g.json\n");
            auto leaves = r.events("leave");
            ASSERT_EQ(leaves.size(), 1u);
            EXPECT_EQ(leaves[0]["way"], way.name);
            EXPECT_EQ(leaves[0]["passed"], false);
            EXPECT_EQ(leaves[0]["why"], whys[i]);
            EXPECT_TRUE(r.events("url").empty());
            EXPECT_EQ(hostCalls(r, "sharePhoto"), 0);
            EXPECT_TRUE(nodesOfClass(r.readJson("after.json"), "ParentalGate").empty());
            EXPECT_EQ(r.readJson("g.json")["isShareRunning"], false)
                << "a shut gate gives the camera back";
        }
    }
}

// Each gate draws its own challenge: the second of one run is not the first again.
TEST_F(GateTest, EveryGateAsksANewChallenge) {
    const Way& title = kWays[0];
    RunResult r = run(title, std::string(title.toTheGate) +
                                 "dump first.json\nback\nwait 1.5\ntap 700 325\nwait 0.5\n"
                                 "dump second.json\nback\nwait 1.5\ntap 700 325\nwait 0.5\n"
                                 "dump third.json\n");
    Challenge a = readGate(r.readJson("first.json")), b = readGate(r.readJson("second.json")),
              c = readGate(r.readJson("third.json"));
    EXPECT_EQ(a.digits.size(), 3u);
    EXPECT_FALSE(a.digits == b.digits && b.digits == c.digits);
}

// In family mode the camera keeps every picture in the album, with a sparkle and its sound, and
// asks the host for nothing until a grown-up has answered.
TEST_F(GateTest, FamilyCameraKeepsItsPictureInTheAlbum) {
    const Way& share = kWays[3];
    RunResult r = run(share, std::string(share.toTheGate) +
                                 "dump gate.json\nback\nwait 0.5\n"
                                 "tap 342 962\nwait 0.5\nback\nwait 0.5\nglobals g.json\n");
    EXPECT_TRUE(fs::exists(r.data() / "album/Photo_1.png"));
    EXPECT_TRUE(fs::exists(r.data() / "album/Photo_2.png")) << "the second picture is kept too";
    EXPECT_FALSE(fs::exists(r.data() / "Saved_Image.png"));
    std::vector<std::string> written;
    for (const auto& f : r.events("file"))
        if (f["op"] == "write") written.push_back(f["name"]);
    EXPECT_EQ(written, (std::vector<std::string>{"album/Photo_1.png", "album/Photo_2.png"}));
    int sparkles = 0;
    for (const auto& e : r.events("effect"))
        sparkles += e["file"] == "particle_sparkle.mp3";
    EXPECT_EQ(sparkles, 2);
    nlohmann::json gate = r.readJson("gate.json");
    EXPECT_EQ(nodesOfClass(gate, "ParentalGate").size(), 1u);
    std::vector<nlohmann::json> bursts;
    collectNodes(
        gate, [](const auto& n) { return n.value("class", "") == "ParticleSystem"; }, bursts);
    EXPECT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(r.events("host").empty()) << "no loading bar, no share sheet";
    EXPECT_EQ(r.readJson("g.json")["isShareRunning"], false);
}

// Outside family mode the camera still shares at once and nothing writes a "leave" event.
TEST_F(GateTest, WithoutFamilyModeNothingChanges) {
    RunResult r = play("panel_camera.script", {"--scene", "Panel_Test_Scene"});
    EXPECT_TRUE(r.events("leave").empty());
    EXPECT_FALSE(fs::exists(r.data() / "album"));
    EXPECT_EQ(hostCalls(r, "sharePhoto"), 2);
}

}  // namespace
}  // namespace lumi::test
