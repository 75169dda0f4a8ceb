#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/core/Registry.hpp"

// What the chooser shows of an activity: its card's picture and name, and the scene it opens.
struct ActivityCard {
    int order;            // its place in the chooser, from 1
    const char* picture;  // an asset picture
    const char* name;
    const char* scene;  // the class name of the scene the card opens
};

// What an activity folder declares, once, in its `Activity.hpp` as `<folder>Activity()`; the
// composition root collects every folder's declaration (the build lists them).
struct Activity {
    std::span<const ActivityCard> cards;  // none for a folder that only serves others
    void (*registerScenes)();
    void (*registerGlobals)();  // null: no inspected globals
};

// The cards of the collected activities, by their order; empty until the composition root sets
// them at launch.
const std::vector<ActivityCard>& activityCards();
// Registers each activity's scenes and globals and hands the chooser their cards.
void collectActivities(std::span<const Activity> activities);

// Registers a scene class by name, for the chooser and the runner's --scene.
template <typename Layer>
void addScene(const char* className) {
    lumi::SceneRegistry::instance().add(className, [] { return Layer::createScene(); });
}
