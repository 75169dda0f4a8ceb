#pragma once

#include "app/Activities.hpp"

// Hand and foot decoration: their cards and scenes, and the accessory globals.
const Activity& decorationActivity();
