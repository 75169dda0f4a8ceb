/*
 * Holds the colour positions, item choices and dress mode as globals, so they outlive any one
 * scene; the makeup scene reads them while it is built and writes them as items are picked.
 * resetMakeupGlobals puts the starting values back, and registerMakeupGlobals gives the inspection
 * registry a reader for each variable under its own name.
 */
#include "makeup/MakeupGlobals.hpp"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/core/Inspection.hpp"

float MakeUpItemColor[kItemColorSlots] = {};
float DressUpItemColor[kItemColorSlots] = {};

// The makeup scene builds picture names from its counters, so one that starts at 1 shows picture 1
// at once: Hair_Count gives makeup_use_item_1_1.png. resetMakeupGlobals repeats these starting
// values, so a change here has to be made there too.
int32_t Hair_Count = 1;
int32_t Eyeball_count = 1;
int32_t Blush_count = 0;
int32_t Eyeshdow_count = 0;
int32_t Lip_Count = 1;
int32_t EyeLash_Count = 0;
int32_t Necklace_Count = 0;
int32_t Earing_count = 0;
int32_t eyebrow_Count = 1;
int32_t head_count = 0;
int32_t eye_line_Count = 1;
int32_t dress_Count = 1;
int32_t top_Count = 1;
int32_t Pant_Count = 1;
int32_t Glass_Count = 0;
int32_t Pursh_count = 0;
int32_t Shoes_count = 0;

bool Dress_Bool = true;

namespace {

nlohmann::json wholeArray(const float (&values)[kItemColorSlots]) {
    nlohmann::json out = nlohmann::json::array();
    for (float v : values)
        out.push_back(v);
    return out;
}

}  // namespace

void resetMakeupGlobals() {
    std::fill(std::begin(MakeUpItemColor), std::end(MakeUpItemColor), 0.0f);
    std::fill(std::begin(DressUpItemColor), std::end(DressUpItemColor), 0.0f);
    Hair_Count = 1;
    Eyeball_count = 1;
    Blush_count = 0;
    Eyeshdow_count = 0;
    Lip_Count = 1;
    EyeLash_Count = 0;
    Necklace_Count = 0;
    Earing_count = 0;
    eyebrow_Count = 1;
    head_count = 0;
    eye_line_Count = 1;
    dress_Count = 1;
    top_Count = 1;
    Pant_Count = 1;
    Glass_Count = 0;
    Pursh_count = 0;
    Shoes_count = 0;
    Dress_Bool = true;
}

void registerMakeupGlobals() {
    auto& inspect = lumi::Inspection::instance();
    // Each reader looks at the global when it is called, so it reports the present value, not the
    // one at registration.
    inspect.add("MakeUpItemColor", [] { return wholeArray(MakeUpItemColor); });
    inspect.add("DressUpItemColor", [] { return wholeArray(DressUpItemColor); });
    const struct {
        const char* name;
        const int32_t* value;
    } counters[] = {
        {"Hair_Count", &Hair_Count},         {"Eyeball_count", &Eyeball_count},
        {"Blush_count", &Blush_count},       {"Eyeshdow_count", &Eyeshdow_count},
        {"Lip_Count", &Lip_Count},           {"EyeLash_Count", &EyeLash_Count},
        {"Necklace_Count", &Necklace_Count}, {"Earing_count", &Earing_count},
        {"eyebrow_Count", &eyebrow_Count},   {"head_count", &head_count},
        {"eye_line_Count", &eye_line_Count}, {"dress_Count", &dress_Count},
        {"top_Count", &top_Count},           {"Pant_Count", &Pant_Count},
        {"Glass_Count", &Glass_Count},       {"Pursh_count", &Pursh_count},
        {"Shoes_count", &Shoes_count},
    };
    for (const auto& c : counters) {
        // The lambda copies the pointer because c and counters are gone once this function
        // returns, while the global it points to stays.
        const int32_t* value = c.value;
        inspect.add(c.name, [value] { return *value; });
    }
    inspect.add("Dress_Bool", [] { return Dress_Bool; });
}
