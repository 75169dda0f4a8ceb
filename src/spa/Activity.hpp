#pragma once

#include "app/Activities.hpp"

// The face spa: its card and its scene.
const Activity& spaActivity();
