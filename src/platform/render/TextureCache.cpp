#include "platform/render/TextureCache.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi {

TextureCache::TextureCache() {
    Stage::instance().addPurgeHook([this] { removeUnusedTextures(); });
}

TextureCache& TextureCache::instance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    FileUtils& files = FileUtils::instance();
    std::string path = files.fullPathForFilename(name);
    std::string reason;
    Texture2D* texture = nullptr;
    bool found = !path.empty();
    if (found) {
        texture = Texture2D::createFromFile(path, &reason);
    } else if (auto png = files.getDataFromFile(name)) {
        // An asset its pack keeps in no file.
        found = true;
        texture = Texture2D::createFromEncoded(name, std::move(*png), &reason);
    }
    if (!texture) {
        if (reportedMissing_.insert(name).second)
            logWarning("texture",
                       found ? "refused image " + name + ": " + reason : "missing image: " + name);
        return nullptr;
    }
    reportedMissing_.erase(name);
    textures_[name] = RefPtr<Texture2D>(texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
    reportedMissing_.erase(name);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    reportedMissing_.clear();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_,
                  [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

}  // namespace lumi
