/*
 * Checks that the chooser layer is built from whatever activity list was collected last: first the
 * build's own six cards, then those six plus a made-up seventh. The cards live in one global list
 * that collectActivities fills and activityCards reads, so a list has to be collected before the
 * chooser scene is created. The fixture points file lookup at the real asset pack, and on the way
 * out it puts the list, the texture cache and the asset directory back for later tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Activities.hpp"
#include "app/Globals.hpp"
#include "main/EveryActivity.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Registry.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/storage/FileUtils.hpp"
#include "shell/Level_Screen.hpp"
#include "unit/assets/Pack.hpp"
#include "unit/core/StageFixture.hpp"

namespace lumi {
namespace {

// A throwaway seventh activity, declared as an activity folder declares itself.
bool petsOpened = false;
class Pets_Scene : public Layer {
  public:
    // The scene is left empty because the flag is the only evidence the test needs that this
    // factory ran.
    static Scene* createScene() {
        petsOpened = true;
        return Scene::create();
    }
};
constexpr ActivityCard kPetsCards[] = {
    {.order = 7, .picture = "spa_towel.png", .name = "pets", .scene = "Pets_Scene"},
};
const Activity kPets{
    .cards = kPetsCards,
    .registerScenes = [] { addScene<Pets_Scene>("Pets_Scene"); },
    .registerGlobals = nullptr,
};

class ActivitiesTest : public test::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(test::packDir() / "Main_Level_1.png"))
            << "no asset pack at " << test::packDir();
        // Read before the next line overwrites it, so that TearDown can restore the directory.
        savedAssets_ = FileUtils::instance().getAssetDirectory();
        FileUtils::instance().setAssetDirectory(test::packDir().string() + "/");
        screenSize = {768, 1024};
        curr_level_no = 1;
    }
    void TearDown() override {
        // Collects the build's list again, without the extra activity, so the seventh card does
        // not leak into other tests.
        collectActivities(everyActivity());
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().setAssetDirectory(savedAssets_);
        StageTest::TearDown();
    }

    // The pictures of the chooser's sprites, in the order the chooser added them.
    static std::vector<std::string> pictures(const Node* layer) {
        std::vector<std::string> out;
        // Only direct children are looked at, and those that are not sprites are skipped.
        for (const auto& child : layer->getChildren())
            if (auto* sprite = dynamic_cast<const Sprite*>(child.get()))
                out.push_back(sprite->getFileName());
        return out;
    }

    std::string savedAssets_;
};

TEST_F(ActivitiesTest, TheChooserShowsTheCardsOfEveryActivityTheBuildFoundAndOfAnExtraOne) {
    collectActivities(everyActivity());
    const std::vector<ActivityCard>& game = activityCards();
    ASSERT_EQ(game.size(), 6u);
    const std::vector<std::string> scenes = {"Hair_Spa",       "Makup_up", "Hand_Decoration",
                                             "Leg_Decoration", "Dress_up", "Hair_Level"};
    for (size_t i = 0; i < game.size(); ++i) {
        // The loop index starts at 0 and orders at 1, so entry 0 must have order 1 and picture
        // Main_Level_1.png.
        EXPECT_EQ(game[i].order, int(i) + 1);
        EXPECT_EQ(game[i].scene, scenes[i]);
        EXPECT_EQ(game[i].picture, "Main_Level_" + std::to_string(i + 1) + ".png");
        // Every card opens a scene that is registered, except the shell's own chooser.
        if (scenes[i] != "Hair_Level") {
            const auto names = SceneRegistry::instance().names();
            EXPECT_NE(std::find(names.begin(), names.end(), scenes[i]), names.end()) << scenes[i];
        }
    }

    std::vector<Activity> seven = everyActivity();
    seven.insert(seven.begin(), kPets);  // its place comes from its order, not from the list
    collectActivities(seven);
    ASSERT_EQ(activityCards().size(), 7u);

    Scene* scene = Level_Screen::createScene();
    stage.runWithScene(scene);
    step();
    std::vector<std::string> shown = pictures(scene->getChildren().at(0).get());
    // Drops every sprite that is not a card picture: rfind with position 0 matches only at the
    // start of the name. The remaining names keep their order, so the comparison also checks the
    // sorting.
    std::erase_if(shown, [](const std::string& p) {
        return p.rfind("Main_Level_", 0) != 0 && p != "spa_towel.png";
    });
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Main_Level_1.png", "Main_Level_2.png", "Main_Level_3.png",
                                        "Main_Level_4.png", "Main_Level_5.png", "Main_Level_6.png",
                                        "spa_towel.png"}));

    // The seventh card, taken, opens the seventh activity's scene.
    curr_level_no = 7;
    auto* chooser = dynamic_cast<Level_Screen*>(scene->getChildren().at(0).get());
    ASSERT_NE(chooser, nullptr);
    // Cleared after the chooser is built, so only the redirect below can set it.
    petsOpened = false;
    chooser->ViewRedirect(0);
    EXPECT_TRUE(petsOpened);
}

}  // namespace
}  // namespace lumi
