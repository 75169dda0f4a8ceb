#include "hair/Activity.hpp"

#include "hair/Level_1.hpp"
#include "hair/Level_2.hpp"
#include "hair/Level_3.hpp"

namespace {

// The card opens the shell's hair-style chooser, which starts one of the styles.
constexpr ActivityCard kCards[] = {
    {.order = 6, .picture = "Main_Level_6.png", .name = "hair salon", .scene = "Hair_Level"},
};

}  // namespace

const Activity& hairActivity() {
    static const Activity activity{
        .cards = kCards,
        .registerScenes =
            [] {
                addScene<Level_1>("Level_1");
                addScene<Level_2>("Level_2");
                addScene<Level_3>("Level_3");
            },
        .registerGlobals = nullptr,
    };
    return activity;
}
