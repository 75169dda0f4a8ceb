#pragma once

#include "app/Activities.hpp"

// The nail painting scenes and the nail globals; its cards are the decoration's.
const Activity& nailsActivity();
