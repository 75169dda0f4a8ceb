/*
 * Describes hand and foot decoration as one activity record, built on first use and then shared:
 * two cards, a callback that registers their scenes, and the function that registers the accessory
 * globals.
 */
#include "decoration/Activity.hpp"

#include "decoration/DecorationGlobals.hpp"
#include "decoration/Hand_Decoration.hpp"
#include "decoration/Leg_Decoration.hpp"

namespace {

constexpr ActivityCard kCards[] = {
    {.order = 3,
     .picture = "Main_Level_3.png",
     .name = "hand nails and decoration",
     .scene = "Hand_Decoration"},
    {.order = 4,
     .picture = "Main_Level_4.png",
     .name = "foot nails and decoration",
     .scene = "Leg_Decoration"},
};

}  // namespace

const Activity& decorationActivity() {
    static const Activity activity{
        .cards = kCards,
        .registerScenes =
            [] {
                // Both names repeat the scene strings of the cards above, so change them together.
                addScene<Hand_Decoration>("Hand_Decoration");
                addScene<Leg_Decoration>("Leg_Decoration");
            },
        .registerGlobals = registerDecorationGlobals,
    };
    return activity;
}
