/*
 * Keeps loaded textures by name and holds their decoded size within a byte budget. A request for a
 * cached name only renews its place in the eviction order; otherwise the picture is created from a
 * file or from bytes in memory, and creation calls back into makeRoom once the size is known.
 * Entries whose only reference is the cache's own may be dropped, while those held elsewhere count
 * against the budget and stay.
 */
#include "platform/render/TextureCache.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/core/FrameHooks.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi {

namespace {

size_t decodedBytes(int width, int height) {
    // Widened before multiplying, so a large picture cannot overflow int; 1024x1024 gives 4194304
    // bytes.
    return size_t(width) * size_t(height) * 4;
}

size_t decodedBytes(const Texture2D& texture) {
    return decodedBytes(texture.getPixelsWide(), texture.getPixelsHigh());
}

// Held by nothing but the cache.
bool isUnused(const Texture2D& texture) {
    return texture.getReferenceCount() == 1;
}

std::string megabytes(size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / double(1 << 20));
    return text;
}

}  // namespace

TextureCache::TextureCache() {
    // The hook keeps a bare `this`, which stays valid because instance() never destroys the cache.
    FrameHooks::instance().addPurge([this] { removeUnusedTextures(); });
}

TextureCache& TextureCache::instance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        // A running counter, not a clock: a higher value means asked for more recently, which
        // makeRoom sorts by.
        it->second.lastAsked = ++asked_;
        return it->second.texture.get();
    }
    FileUtils& files = FileUtils::instance();
    std::string path = files.fullPathForFilename(name);
    std::string reason;
    Texture2D* texture = nullptr;
    // Checked before the picture is decoded, so a refused one costs no memory.
    Texture2D::Admission admit = [this](int width, int height, std::string& why) {
        return makeRoom(decodedBytes(width, height), why);
    };
    bool found = !path.empty();
    if (found) {
        texture = Texture2D::createFromFile(path, &reason, admit);
    } else if (auto png = files.getDataFromFile(name)) {
        // An asset its pack keeps in no file.
        found = true;
        texture = Texture2D::createFromEncoded(name, std::move(*png), &reason, admit);
    }
    if (!texture) {
        // insert reports true only for a name not yet in the set, so repeated requests for a bad
        // image log once.
        if (reportedMissing_.insert(name).second)
            logWarning("texture",
                       found ? "refused image " + name + ": " + reason : "missing image: " + name);
        return nullptr;
    }
    // A later failure of this name is logged again.
    reportedMissing_.erase(name);
    textures_[name] = {RefPtr<Texture2D>(texture), ++asked_};
    return texture;
}

// Neither loads nor renews lastAsked, so looking a texture up here does not delay its eviction.
Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    // Other holders keep their texture, but usedBytes no longer counts it and the next addImage
    // loads another.
    textures_.erase(name);
    reportedMissing_.erase(name);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    reportedMissing_.clear();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& entry) { return isUnused(*entry.second.texture); });
}

size_t TextureCache::usedBytes() const {
    size_t total = 0;
    for (const auto& [name, entry] : textures_)
        total += decodedBytes(*entry.texture);
    return total;
}

bool TextureCache::makeRoom(size_t bytes, std::string& reason) {
    const size_t used = usedBytes();
    if (used + bytes <= budgetBytes_) return true;
    size_t inUse = 0;
    std::vector<std::map<std::string, Entry>::iterator> unused;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (isUnused(*it->second.texture))
            unused.push_back(it);
        else
            inUse += decodedBytes(*it->second.texture);
    }
    // Decided before anything is erased, so a refused picture evicts nothing.
    if (inUse + bytes > budgetBytes_) {
        reason = "over the texture budget (" + megabytes(inUse) + " in use, " + megabytes(bytes) +
                 " more asked, " + megabytes(budgetBytes_) + " allowed)";
        return false;
    }
    std::sort(unused.begin(), unused.end(),
              [](auto a, auto b) { return a->second.lastAsked < b->second.lastAsked; });
    size_t total = used;
    for (auto it : unused) {
        // With 100 MB allowed, 90 used and 30 asked, unused pictures of 20 and 30 MB lose only the
        // 20 if it was asked for longer ago: 70 + 30 fits.
        if (total + bytes <= budgetBytes_) break;
        // Subtracted before the erase, which may delete the texture; erasing from a map leaves the
        // other collected iterators valid.
        total -= decodedBytes(*it->second.texture);
        textures_.erase(it);
    }
    return true;
}

}  // namespace lumi
