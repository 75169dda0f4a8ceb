#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "BuildSettings.hpp"
#include "platform/core/RefCounted.hpp"

namespace lumi {

class Texture2D;

// Textures by file name. A name that cannot be loaded is logged once and gives null. Removing a
// texture drops the cache's reference; its GL texture is deleted with the last reference, so a
// sprite still showing it keeps working. Stage::purgeCachedData (FrameHooks::purge) drops the
// unused ones.
//
// The cached textures' decoded pixels (width * height * 4 bytes each) stay within a budget: a
// picture that would pass it first purges unused textures, least recently asked for first, and
// is refused (null, one log line) when that cannot make room. A texture in use is never dropped.
class TextureCache {
  public:
    static constexpr size_t kDefaultBudgetBytes = size_t(build::kTextureBudgetMb) << 20;

    static TextureCache& instance();

    Texture2D* addImage(const std::string& name);
    Texture2D* getTextureForKey(const std::string& name) const;
    // The next load of the name reads the file again.
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    size_t size() const { return textures_.size(); }

    // Decoded bytes of the cached textures.
    size_t usedBytes() const;
    size_t getBudgetBytes() const { return budgetBytes_; }
    // Tests set a small budget; it applies from the next load.
    void setBudgetBytes(size_t bytes) { budgetBytes_ = bytes; }

  private:
    TextureCache();

    struct Entry {
        RefPtr<Texture2D> texture;
        uint64_t lastAsked = 0;
    };

    // Makes room for `bytes` more by purging unused textures; false, with a reason, when even
    // purging every unused one would not (nothing is purged then).
    bool makeRoom(size_t bytes, std::string& reason);

    std::map<std::string, Entry> textures_;
    std::set<std::string> reportedMissing_;
    size_t budgetBytes_ = kDefaultBudgetBytes;
    uint64_t asked_ = 0;
};

}  // namespace lumi
