/*
 * Hands the app one constant record, built on the first call, whose card and registration use the
 * same scene name, "Hair_Spa".
 */
#include "spa/Activity.hpp"

#include "spa/Hair_Spa.hpp"

namespace {

constexpr ActivityCard kCards[] = {
    {.order = 1, .picture = "Main_Level_1.png", .name = "face spa", .scene = "Hair_Spa"},
};

}  // namespace

const Activity& spaActivity() {
    static const Activity activity{
        .cards = kCards,
        .registerScenes = [] { addScene<Hair_Spa>("Hair_Spa"); },
        .registerGlobals = nullptr,
    };
    return activity;
}
