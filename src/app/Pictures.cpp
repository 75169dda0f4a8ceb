/*
 * Loads the pictures through the texture cache in list order and stops at the first that yields no
 * texture or one without area; on success `missing` keeps its old value.
 */
#include "app/Pictures.hpp"

#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"

bool picturesLoad(std::initializer_list<const char*> names, std::string& missing) {
    for (const char* name : names) {
        lumi::Texture2D* texture = lumi::TextureCache::instance().addImage(name);
        if (!texture || texture->getContentSize().width <= 0 ||
            texture->getContentSize().height <= 0) {
            missing = name;
            return false;
        }
    }
    return true;
}
