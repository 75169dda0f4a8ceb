/*
 * Holds the hand and foot nail state that scenes share as globals, restores it to its starting
 * values and publishes it under the variables' own names. The registered callbacks capture nothing
 * and read the globals when called, so they report the current state and not a copy from
 * registration.
 */
#include "nails/NailGlobals.hpp"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/core/Inspection.hpp"

int32_t Which_Nail = 1;
int32_t Leg_Which_Nail = 1;
int32_t Nail_int = 8;
bool is_Visbal[kNailSlotCount + 1] = {};
bool Leg_is_Visbal[kNailSlotCount + 1] = {};
int32_t Nail_texture[kNailSlotCount + 1] = {};
int32_t Leg_Nail_texture[kNailSlotCount + 1] = {};

namespace {

// The array length is deduced from the reference, so all six elements go out, unused element 0
// included, and a position in the JSON equals the slot number.
template <typename T, size_t N>
nlohmann::json wholeArray(const T (&values)[N]) {
    nlohmann::json out = nlohmann::json::array();
    for (const T& v : values)
        out.push_back(v);
    return out;
}

}  // namespace

// Repeats the initial values of the definitions above; a changed default has to be changed in both
// places.
void resetNailGlobals() {
    Which_Nail = 1;
    Leg_Which_Nail = 1;
    Nail_int = 8;
    std::fill(std::begin(is_Visbal), std::end(is_Visbal), false);
    std::fill(std::begin(Leg_is_Visbal), std::end(Leg_is_Visbal), false);
    std::fill(std::begin(Nail_texture), std::end(Nail_texture), 0);
    std::fill(std::begin(Leg_Nail_texture), std::end(Leg_Nail_texture), 0);
}

void registerNailGlobals() {
    auto& inspect = lumi::Inspection::instance();
    inspect.add("Which_Nail", [] { return Which_Nail; });
    inspect.add("Leg_Which_Nail", [] { return Leg_Which_Nail; });
    inspect.add("Nail_int", [] { return Nail_int; });
    inspect.add("is_Visbal", [] { return wholeArray(is_Visbal); });
    inspect.add("Leg_is_Visbal", [] { return wholeArray(Leg_is_Visbal); });
    inspect.add("Nail_texture", [] { return wholeArray(Nail_texture); });
    inspect.add("Leg_Nail_texture", [] { return wholeArray(Leg_Nail_texture); });
}
