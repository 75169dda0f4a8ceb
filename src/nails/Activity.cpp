/*
 * Builds the nail painting's single activity record on the first call, with callbacks that
 * register its scenes and globals, and returns that same record afterwards.
 */
#include "nails/Activity.hpp"

#include "nails/NailGlobals.hpp"
#include "nails/NailPaint.hpp"
#include "nails/Nail_Color.hpp"

const Activity& nailsActivity() {
    static const Activity activity{
        .cards = {},
        .registerScenes =
            [] {
                addScene<Nail_Color>("Nail_Color");
                addScene<LegNail_Color>("LegNail_Color");
            },
        .registerGlobals =
            [] {
                registerNailGlobals();
                registerNailPaintGlobals();
            },
    };
    return activity;
}
