/*
 * Loads the named pictures through the texture cache, stopping at the first that comes back null
 * or without a positive width and height.
 */
#include "app/Pictures.hpp"

#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"

namespace {

// A template, so that C strings and std::string share one loop. An empty list counts as loaded,
// and `missing` is left untouched on success.
template <class Names>
bool allLoad(const Names& names, std::string& missing) {
    for (const auto& name : names) {
        lumi::Texture2D* texture = lumi::TextureCache::instance().addImage(name);
        if (!texture || texture->getContentSize().width <= 0 ||
            texture->getContentSize().height <= 0) {
            missing = name;
            return false;
        }
    }
    return true;
}

}  // namespace

bool picturesLoad(std::initializer_list<const char*> names, std::string& missing) {
    return allLoad(names, missing);
}

bool picturesLoad(const std::vector<std::string>& names, std::string& missing) {
    return allLoad(names, missing);
}
