#pragma once

#include <string>

#include "platform/core/Types.hpp"

namespace lumi {
class ClippingNode;
}

// The picture a nail shows: a saved design, read from disk again even when its name was loaded
// before (the capture rewrites it under the same name), or the blank nail when the saved picture
// cannot be loaded or has no size, so a nail is never invisible or unpaintable.
std::string savedPictureOrBlank(const std::string& savedPath, const std::string& blank);

// A copy of `picture_file` with a hole in the shape of `mask_image` (its pixels with alpha above
// 0.05; the hole is all but that shape when not `inverted`), for the scene to add. Drawn above
// the nail pictures, the copy of the bare background hides everything of them outside the nail
// shapes. Positions are scene points: the picture's centre and the mask's.
lumi::ClippingNode* Mask_Sprite(const std::string& mask_image, const std::string& picture_file,
                                lumi::Vec2 mask_pos, lumi::Vec2 picture_pos, bool inverted);
