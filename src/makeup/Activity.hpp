#pragma once

#include "app/Activities.hpp"

// Makeup and dress-up: their cards and scenes, and the item globals.
const Activity& makeupActivity();
