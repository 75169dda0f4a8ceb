#pragma once

#include "app/Activities.hpp"

// The hair salon: its card opens the hair-style chooser; the three styles' scenes.
const Activity& hairActivity();
