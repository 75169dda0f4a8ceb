/*
 * Describes makeup and dress-up as one activity record, built on the first call and shared
 * afterwards. Each card's scene text matches the name its scene is registered under, so change
 * both together.
 */
#include "makeup/Activity.hpp"

#include "makeup/Dress_up.hpp"
#include "makeup/MakeupGlobals.hpp"
#include "makeup/Makup_up.hpp"

namespace {

constexpr ActivityCard kCards[] = {
    {.order = 2, .picture = "Main_Level_2.png", .name = "makeup", .scene = "Makup_up"},
    {.order = 5, .picture = "Main_Level_5.png", .name = "dress-up", .scene = "Dress_up"},
};

}  // namespace

const Activity& makeupActivity() {
    static const Activity activity{
        .cards = kCards,
        .registerScenes =
            [] {
                addScene<Makup_up>("Makup_up");
                addScene<Dress_up>("Dress_up");
            },
        .registerGlobals = registerMakeupGlobals,
    };
    return activity;
}
