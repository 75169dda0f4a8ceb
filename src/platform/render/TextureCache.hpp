#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/core/RefCounted.hpp"

namespace lumi {

class Texture2D;

// Textures by file name. A name that cannot be loaded is logged once and gives null. Removing a
// texture drops the cache's reference; its GL texture is deleted with the last reference, so a
// sprite still showing it keeps working. Stage::purgeCachedData drops the unused ones.
class TextureCache {
  public:
    static TextureCache& instance();

    Texture2D* addImage(const std::string& name);
    Texture2D* getTextureForKey(const std::string& name) const;
    // The next load of the name reads the file again.
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    size_t size() const { return textures_.size(); }

  private:
    TextureCache();

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::set<std::string> reportedMissing_;
};

}  // namespace lumi
