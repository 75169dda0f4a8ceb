/*
 * Gathers every activity's cards into one function-local vector, which activityCards() exposes by
 * const reference. Each collection starts from an empty list, so repeating it does not duplicate
 * cards.
 */
#include "app/Activities.hpp"

#include <algorithm>

namespace {

std::vector<ActivityCard>& cards() {
    static std::vector<ActivityCard> collected;
    return collected;
}

}  // namespace

const std::vector<ActivityCard>& activityCards() {
    return cards();
}

void collectActivities(std::span<const Activity> activities) {
    cards().clear();
    for (const Activity& a : activities) {
        if (a.registerGlobals) a.registerGlobals();
        if (a.registerScenes) a.registerScenes();
        cards().insert(cards().end(), a.cards.begin(), a.cards.end());
    }
    // Stable, so cards of equal order keep the sequence in which their activities were passed.
    std::stable_sort(
        cards().begin(), cards().end(),
        [](const ActivityCard& a, const ActivityCard& b) { return a.order < b.order; });
}
