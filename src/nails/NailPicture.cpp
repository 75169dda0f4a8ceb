/*
 * Settles which picture file a nail shows and builds the nested clipping nodes that cut a nail
 * shape out of a picture. The first function returns a file name, the second a node that is not
 * yet attached to a parent.
 */
#include "nails/NailPicture.hpp"

#include "app/Layout.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/render/ClippingNode.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"

using namespace lumi;

std::string savedPictureOrBlank(const std::string& savedPath, const std::string& blank) {
    TextureCache& cache = TextureCache::instance();
    // The cached entry goes first; otherwise addImage could hand back the texture loaded before
    // the file was rewritten.
    cache.removeTextureForKey(savedPath);
    const Texture2D* texture = cache.addImage(savedPath);
    if (texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) return savedPath;
    log("nails", "saved nail picture cannot be shown; the blank nail stands in");
    return blank;
}

ClippingNode* Mask_Sprite(const std::string& mask_image, const std::string& picture_file,
                          Vec2 mask_pos, Vec2 picture_pos, bool inverted) {
    const float rx = layout::rx(), ry = layout::ry();
    Sprite* picture = Sprite::create(picture_file);
    picture->setAnchorPoint({0, 0});
    picture->setScale(rx, ry);

    // The outer node clips to the picture's whole rectangle, the inner one cuts the shape out.
    ClippingNode* outer = ClippingNode::create(picture);
    // The picture's lower left corner lies at the origin, so a node of the scaled picture size
    // covers it exactly and its middle anchor centres it on picture_pos.
    const Size size = picture->getContentSize();
    outer->setContentSize({size.width * rx, size.height * ry});
    outer->setAnchorPoint({0.5f, 0.5f});
    outer->setPosition(picture_pos);

    Node* stencil = Node::create();
    ClippingNode* inner = ClippingNode::create(stencil);
    inner->setInverted(inverted);
    // Keeps the mask's transparent surround from counting as part of the shape.
    inner->setAlphaThreshold(0.05f);
    inner->addChild(picture);
    inner->addChild(Node::create());

    Sprite* mask = Sprite::create(mask_image);
    mask->setScale(rx, ry);
    mask->setPosition(mask_pos);
    mask->setRotation(0);
    stencil->addChild(mask);

    outer->addChild(inner);
    return outer;
}
