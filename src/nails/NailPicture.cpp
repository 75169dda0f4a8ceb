#include "nails/NailPicture.hpp"

#include "platform/core/Log.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"

using namespace lumi;

std::string savedPictureOrBlank(const std::string& savedPath, const std::string& blank) {
    TextureCache& cache = TextureCache::instance();
    cache.removeTextureForKey(savedPath);
    const Texture2D* texture = cache.addImage(savedPath);
    if (texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) return savedPath;
    log("nails", "saved nail picture cannot be shown; the blank nail stands in");
    return blank;
}
