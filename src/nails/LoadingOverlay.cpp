/*
 * Covers a scene with a dim layer and a looping picture, and takes both away again; a non-null
 * layer pointer is what marks the cover as shown.
 */
#include "nails/LoadingOverlay.hpp"

#include "app/Layout.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/actions/Animation.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Sprite.hpp"

using namespace lumi;

void LoadingOverlay::show(Node* scene) {
    if (loading_layer) return;
    loading_layer = LayerColor::create(Color4B{15, 15, 15, 150});
    loading_layer->setPosition(Vec2{0, 0});
    scene->addChild(loading_layer, kZ, kTag);

    loading_sprite = Sprite::create("Loding_1.png");
    layout::place(loading_sprite, {384, 512});
    loading_layer->addChild(loading_sprite, 10);
    // Four frames of 0.5 s make one round of 2 s.
    Animation* frames = Animation::createWithFileNames(
        {"Loding_1.png", "Loding_2.png", "Loding_3.png", "Loding_4.png"}, 0.5f);
    loading_sprite->runAction(RepeatForever::create(Animate::create(frames)));
}

void LoadingOverlay::remove() {
    if (!loading_layer) return;
    // The sprite is a child of the layer and leaves with it, so both pointers are cleared; show()
    // can then build a new cover.
    loading_layer->removeFromParent();
    loading_layer = nullptr;
    loading_sprite = nullptr;
}
