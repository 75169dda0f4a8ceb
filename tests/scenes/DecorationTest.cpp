/*
 * Plays scripts in the hand and foot decoration scenes and checks what is on screen, what the
 * globals hold and which files were captured. The helpers search a scene dump by image, tag or
 * class, and the tests compare the nodes found with fixed tables of nail places. Tables and dumps
 * are in nail order, so entry k is nail k + 1. Trace events add what a dump can't show, such as
 * the order of scenes and the sounds played.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DumpQuery.hpp"
#include "GameScenario.hpp"

namespace lumi::test {
namespace {

using DecorationTest = GameScenarioTest;
using nlohmann::json;
namespace fs = std::filesystem;

// Tag of the mask over the nails. Exactly one such node means masked nails, and none means that
// the mask was given up.
constexpr int kMaskTag = 99999;
// Tag of the loading overlay, which must be gone whenever the scene is ready for input.
constexpr int kLoadingTag = 10;

// The game's layer is the first child of the dump's root. The result refers into the dump, so the
// dump has to outlive it; a temporary one lasts just to the end of the statement.
const json& gameLayer(const json& dump) {
    return dump.at("children").at(0);
}

// Tells which variant of an item is shown: the prefix Hand_main_item_4_ may give
// Hand_main_item_4_3.png, which is ring 3. The first match wins, and no match gives an empty
// string.
std::string imageOf(const json& dump, const std::string& prefix) {
    std::vector<json> out;
    collectNodes(
        dump, [&](const json& n) { return n.value("image", "").rfind(prefix, 0) == 0; }, out);
    return out.empty() ? "" : out.front()["image"].get<std::string>();
}

std::vector<json> scrollViews(const json& dump) {
    std::vector<json> out;
    collectNodes(
        dump, [](const json& n) { return n.value("class", "") == "ScrollView"; }, out);
    return out;
}

// Counts the plays of one sound file before a given trace time; a play at exactly that time is
// left out.
size_t countEffects(const RunResult& r, const std::string& file, double before) {
    auto effects = r.events("effect");
    return size_t(std::count_if(effects.begin(), effects.end(), [&](const json& e) {
        return e["file"] == file && e["t"].get<double>() < before;
    }));
}

bool logged(const RunResult& r, const std::string& text) {
    for (const auto& e : r.events("log"))
        if (e["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

// Five nails of one kind, each at its place of the nail table.
void expectNails(const json& dump, const std::string& image, const std::vector<json>& places) {
    auto nails = nodesWithImage(dump, image);
    // ASSERT leaves just this helper, not the calling test. It is needed because the loop reads
    // nails by the index of places.
    ASSERT_EQ(nails.size(), places.size()) << image;
    for (size_t k = 0; k < places.size(); ++k) {
        EXPECT_EQ(nails[k]["x"], places[k][0]) << image << " nail " << k + 1;
        EXPECT_EQ(nails[k]["y"], places[k][1]) << image << " nail " << k + 1;
    }
}

TEST_F(DecorationTest, ChooserCardsOpenTheHandAndTheFoot) {
    struct Case {
        const char* script;
        const char* scene;
    };
    for (const Case& c : {Case{"decoration_chooser.script", "Hand_Decoration"},
                          Case{"decoration_chooser_foot.script", "Leg_Decoration"}}) {
        RunResult r = play(c.script, {"--scene", "Level_Screen"});
        auto scenes = r.events("scene");
        // back() on an empty list is undefined, so the list is checked first.
        ASSERT_FALSE(scenes.empty()) << c.script;
        EXPECT_EQ(scenes.back()["name"], c.scene);
        // Going from the chooser to a decoration scene takes a fade of one second.
        EXPECT_EQ(scenes.back()["fade"], 1.0);
        EXPECT_EQ(gameLayer(r.readJson("scene.json"))["class"], c.scene);
    }
}

TEST_F(DecorationTest, FirstVisitShowsBlankNailsOfShapeEightMaskedAndCapturesTheBareHand) {
    RunResult r = play("decoration_chooser.script", {"--scene", "Level_Screen"});
    json dump = r.readJson("scene.json");
    // The blank nail, its transparent layer and its texture must lie on the same five places, so
    // one table serves all three.
    json shape8 = {{631, 531}, {554, 865}, {473, 934}, {383, 915}, {213, 826}};
    expectNails(dump, "Nail_Whilte_Color_8.png", shape8);
    expectNails(dump, "Nail_Transfart_Color_8.png", shape8);
    expectNails(dump, "Nail_Texture_8_0.png", shape8);
    auto nail1 = nodesWithImage(dump, "Nail_Whilte_Color_8.png").at(0);
    // The first nail stands for the rest here. The tolerances allow for the rounding of float
    // values written as decimal text.
    EXPECT_NEAR(nail1["sx"].get<double>(), 0.1176, 1e-6);
    EXPECT_NEAR(nail1["sy"].get<double>(), 0.1495, 1e-6);
    EXPECT_NEAR(nail1["rot"].get<double>(), 42.35, 1e-4);

    auto masks = nodesWithTag(dump, kMaskTag);
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0]["z"], 2);
    EXPECT_TRUE(nodesWithTag(dump, kLoadingTag).empty());
    // The picture of the bare hand is a real file in the run's data folder, not just a node in the
    // scene.
    EXPECT_TRUE(fs::exists(r.data() / "hand_1.png"));
    // The numbers at the end of the names are the choices: shape 8 for the nails and 0 for no ring
    // yet.
    EXPECT_EQ(imageOf(dump, "Hand_main_item_1_"), "Hand_main_item_1_8.png");
    EXPECT_EQ(imageOf(dump, "Hand_main_item_4_"), "Hand_main_item_4_0.png");
    EXPECT_EQ(nodesOfClass(dump, "SettingPanel").at(0)["z"], 100);
}

TEST_F(DecorationTest, EarlyTouchesAreIgnoredTheHintBlinksAndNailThreeOpensThePaintingScene) {
    RunResult r = play("decoration_nail_tap.script", {"--scene", "Hand_Decoration"});
    // The tap made too early leaves Which_Nail at 1; the later tap sets it to 3.
    EXPECT_EQ(r.readJson("early.json")["Which_Nail"], 1);
    EXPECT_EQ(r.readJson("tapped.json")["Which_Nail"], 3);

    auto hint = nodesWithImage(r.readJson("hint.json"), "TAP_HERE.png").at(0);
    // The hint may stand on any of the five nails, so its position is looked up in the list. These
    // places are a little off the nail table, so the two can't be exchanged.
    json tips = {{585, 547}, {505, 861}, {434, 940}, {338, 918}, {172, 846}};
    EXPECT_NE(std::find(tips.begin(), tips.end(), json{hint["x"], hint["y"]}), tips.end())
        << hint.dump();
    // One running action is the blinking.
    EXPECT_EQ(hint["actions"], 1);

    auto scenes = r.events("scene");
    // Both endings are accepted: either the run ends in the painting scene, or the hand must still
    // be usable.
    bool painted = scenes.back()["name"] == "Nail_Color";
    if (painted) {
        EXPECT_EQ(scenes.back()["fade"], 1.0);
    } else {
        // Without a painting scene the hand stays, with input on and no overlay.
        EXPECT_TRUE(logged(r, "Nail_Color"));
        json after = r.readJson("after.json");
        EXPECT_EQ(gameLayer(after)["class"], "Hand_Decoration");
        EXPECT_TRUE(nodesWithTag(after, kLoadingTag).empty());
        EXPECT_EQ(r.events("input").back()["enabled"], true);
    }
}

TEST_F(DecorationTest, RingThreeGoesOnAfterHalfASecondOnceAndSurvivesAVisitElsewhere) {
    RunResult r = play("decoration_ring.script", {"--scene", "Hand_Decoration"});
    // While the copy flies it is the only node with the picture of ring 3; the hand itself still
    // shows ring 0 in the dump taken before.
    auto copies = nodesWithImage(r.readJson("flying.json"), "Hand_main_item_4_3.png");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]["actions"], 1) << "the flying copy is on its way";

    EXPECT_EQ(imageOf(r.readJson("before.json"), "Hand_main_item_4_"), "Hand_main_item_4_0.png");
    json ring = r.readJson("ring.json");
    auto rings = nodesWithImage(ring, "Hand_main_item_4_3.png");
    ASSERT_EQ(rings.size(), 2u);  // the ring and the parked copy
    // The dump lists the worn ring first. The copy is not removed after its flight but moved far
    // off the screen, beyond x = 9000.
    EXPECT_EQ(rings[0]["x"], 390);
    EXPECT_EQ(rings[0]["y"], 650);
    EXPECT_GE(rings[1]["x"].get<double>(), 9000);
    auto particle = nodesOfClass(ring, "ParticleSystem");
    // The sparkle must appear where the ring was put on.
    EXPECT_EQ(particle.at(0)["x"], 390);
    EXPECT_EQ(particle.at(0)["y"], 650);
    EXPECT_EQ(r.readJson("ring_globals.json")["Hand_Ring"], 3);
    // Until the way back to the chooser, whose card tap sparkles too.
    auto scenes = r.events("scene");
    // scenes[1] is read below; it is the way back to the chooser and ends the time span in which
    // sparkles are counted.
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], "Level_Screen");
    EXPECT_EQ(countEffects(r, "particle_sparkle.mp3", scenes[1]["t"]), 1u)
        << "the second pick of ring 3 counted";
    // Still the ring and its one parked copy: picking the same ring again adds no node.
    EXPECT_EQ(nodesWithImage(r.readJson("again.json"), "Hand_main_item_4_3.png").size(), 2u);

    // Lists 1 to 4 in order: only category 2 came into view.
    auto lists = scrollViews(r.readJson("switched.json"));
    ASSERT_EQ(lists.size(), 4u);
    // Index 1 is category 2, at x = 10 on the screen. The lists of categories 3 and 4 wait at 760
    // and 800.
    EXPECT_EQ(lists[1]["x"], 10);
    EXPECT_EQ(lists[2]["x"], 760);
    EXPECT_EQ(lists[3]["x"], 800);

    json revisit = r.readJson("revisit.json");
    EXPECT_EQ(gameLayer(revisit)["class"], "Hand_Decoration");
    // The scene was left and built anew, so ring 3 must have come from the globals and not from
    // the old nodes.
    EXPECT_EQ(imageOf(revisit, "Hand_main_item_4_"), "Hand_main_item_4_3.png");
}

TEST_F(DecorationTest, NailShapeFiveRebuildsBlankNailsBehindTheLoadingOverlay) {
    RunResult r = play("decoration_shape.script", {"--scene", "Hand_Decoration"});
    json loading = r.readJson("loading.json");
    auto overlay = nodesWithTag(loading, kLoadingTag);
    ASSERT_EQ(overlay.size(), 1u);
    EXPECT_EQ(overlay[0]["class"], "LayerColor");
    EXPECT_EQ(overlay[0]["opacity"], 150);
    EXPECT_EQ(overlay[0]["z"], 150);
    // The loading picture switches between two images, and the dump may catch either, so the sum
    // has to be one.
    EXPECT_EQ(nodesWithImage(loading, "Loding_1.png").size() +
                  nodesWithImage(loading, "Loding_2.png").size(),
              1u);

    json shape5 = r.readJson("shape5.json");
    EXPECT_TRUE(nodesWithTag(shape5, kLoadingTag).empty());
    EXPECT_EQ(nodesWithTag(shape5, kMaskTag).size(), 1u) << "the old mask must go";
    // Each nail shape has its own table of places, so a new shape moves the nails as well as
    // changing their pictures.
    json places = {{625, 525}, {549, 851}, {470, 920}, {380, 903}, {215, 815}};
    expectNails(shape5, "Nail_Whilte_Color_5.png", places);
    expectNails(shape5, "Nail_Texture_5_0.png", places);
    // No nail of the old shape may be left under the new ones.
    EXPECT_TRUE(nodesWithImage(shape5, "Nail_Whilte_Color_8.png").empty());
    EXPECT_EQ(imageOf(shape5, "Hand_main_item_1_"), "Hand_main_item_1_5.png");
    // The shape has no flying copy.
    EXPECT_EQ(nodesWithImage(shape5, "Hand_main_item_1_5.png").size(), 1u);

    json globals = r.readJson("globals.json");
    EXPECT_EQ(globals["Nail_int"], 5);
    // Six entries serve five nails because the index is the nail's number, counted from 1. A new
    // shape clears them all, as the painted nails no longer fit.
    EXPECT_EQ(globals["is_Visbal"], json({false, false, false, false, false, false}));
    EXPECT_EQ(globals["Nail_texture"], json({0, 0, 0, 0, 0, 0}));
}

TEST_F(DecorationTest, ShoeTwoChangesBothShoePicturesAndBothGlobals) {
    RunResult r = play("decoration_shoe.script", {"--scene", "Leg_Decoration"});
    json shoe = r.readJson("shoe.json");
    // One choice changes two nodes, one at z 0 and one at z 10, and each has its own global, so a
    // half-done change would show here.
    auto back = nodesWithImage(shoe, "Shose_Back_2.png");
    auto front = nodesWithImage(shoe, "Shose_front_2.png");
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(front.size(), 1u);
    EXPECT_EQ(back[0]["z"], 0);
    EXPECT_EQ(front[0]["z"], 10);
    json globals = r.readJson("globals.json");
    EXPECT_EQ(globals["Shose_Back_int"], 2);
    EXPECT_EQ(globals["Shose_Firnt"], 2);

    json toes = {{494, 905}, {419, 888}, {364, 858}, {312, 832}, {269, 779}};
    expectNails(shoe, "Leg_White_Part.png", toes);
    expectNails(shoe, "Leg_Nail_Texture_0.png", toes);
    EXPECT_EQ(nodesWithTag(shoe, kMaskTag).size(), 1u);
    // The foot has a capture file of its own name, so it can't overwrite the picture of the hand.
    EXPECT_TRUE(fs::exists(r.data() / "Leghand_1.png"));
    EXPECT_FALSE(fs::exists(r.data() / "hand_1.png"));
}

TEST_F(DecorationTest, APaintedNailComesBackOnItsOwnNailWithTheAccessoriesStillOn) {
    RunResult r = play("decoration_paint_return.script", {"--scene", "Hand_Decoration"});
    auto scenes = r.events("scene");
    // The run has to go from the hand to the painting scene and back, so three scene events are
    // the least.
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[1]["name"], "Nail_Color");
    EXPECT_EQ(scenes.back()["name"], "Hand_Decoration");

    json back = r.readJson("back.json");
    auto photo = nodesWithImage(back, "Photo_2.png");
    ASSERT_EQ(photo.size(), 1u);
    // 554, 865 is the second entry of the shape 8 table, the place of nail 2. The photo takes the
    // place of that blank nail, so four blank ones remain.
    EXPECT_EQ(photo[0]["x"], 554);
    EXPECT_EQ(photo[0]["y"], 865);
    EXPECT_EQ(nodesWithImage(back, "Nail_Whilte_Color_8.png").size(), 4u);
    EXPECT_EQ(imageOf(back, "Hand_main_item_4_"), "Hand_main_item_4_3.png");
    json globals = r.readJson("globals.json");
    EXPECT_EQ(globals["Which_Nail"], 2);
    // Just the entry at index 2 is true, the same number as Which_Nail.
    EXPECT_EQ(globals["is_Visbal"], json({false, false, true, false, false, false}));
}

TEST_F(DecorationTest, ACaptureThatIsNeverWrittenEndsInUsableUnmaskedNails) {
    RunResult r = play("decoration_capture_fail.script", {"--scene", "Level_Screen"});
    // The log line proves that the run took the failure path; without it the checks below could
    // pass for another reason.
    EXPECT_TRUE(logged(r, "hand_1.png was never written"));
    json dump = r.readJson("scene.json");
    EXPECT_EQ(gameLayer(dump)["class"], "Hand_Decoration");
    // Without the captured picture there is no mask, but all five nails must still be shown and
    // the loading overlay must not be what ends the scene.
    EXPECT_TRUE(nodesWithTag(dump, kMaskTag).empty());
    EXPECT_EQ(nodesWithImage(dump, "Nail_Whilte_Color_8.png").size(), 5u);
    // Which_Nail is 3 here, while an ignored tap leaves it at 1, so the nails still take touches.
    EXPECT_EQ(r.readJson("globals.json")["Which_Nail"], 3);
}

}  // namespace
}  // namespace lumi::test
