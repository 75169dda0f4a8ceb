#pragma once

#include <string>

// The picture a nail shows: a saved design, read from disk again even when its name was loaded
// before (the capture rewrites it under the same name), or the blank nail when the saved picture
// cannot be loaded or has no size, so a nail is never invisible or unpaintable.
std::string savedPictureOrBlank(const std::string& savedPath, const std::string& blank);
