/*
 * Holds the accessory numbers and offers each to the inspection registry under its variable name.
 * The registered lambdas read the variables when called, so a later pick or reset shows without
 * registering again.
 */
#include "decoration/DecorationGlobals.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/Inspection.hpp"

int32_t Hand_Stiker_int = 0;
int32_t Hand_Braslate_int = 0;
int32_t Hand_Ring = 0;
int32_t Shose_Back_int = 0;
int32_t Shose_Firnt = 0;
int32_t Leg_Stiker_int = 0;
int32_t Leg_Braslate_int = 0;

// A new accessory global needs a line here as well as in the registration below.
void resetDecorationGlobals() {
    Hand_Stiker_int = 0;
    Hand_Braslate_int = 0;
    Hand_Ring = 0;
    Shose_Back_int = 0;
    Shose_Firnt = 0;
    Leg_Stiker_int = 0;
    Leg_Braslate_int = 0;
}

void registerDecorationGlobals() {
    auto& inspect = lumi::Inspection::instance();
    inspect.add("Hand_Stiker_int", [] { return Hand_Stiker_int; });
    inspect.add("Hand_Braslate_int", [] { return Hand_Braslate_int; });
    inspect.add("Hand_Ring", [] { return Hand_Ring; });
    inspect.add("Shose_Back_int", [] { return Shose_Back_int; });
    inspect.add("Shose_Firnt", [] { return Shose_Firnt; });
    inspect.add("Leg_Stiker_int", [] { return Leg_Stiker_int; });
    inspect.add("Leg_Braslate_int", [] { return Leg_Braslate_int; });
}
