#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Types.hpp"

namespace lumi {

class Node;
class Scene;

// The node tree of a scene as the runner's `dump` writes it. Engine node types appear under their
// type names: Node, Scene, Layer, LayerColor, Sprite, Menu, MenuItemImage, ScrollView, Slider,
// ClippingNode, RenderTexture, ParticleSystem.
nlohmann::json dumpScene(Scene* scene);

// Transform from a node's space into its scene's own space (the scene's own transform left out).
AffineTransform nodeToSceneTransform(const Node* node);

// The front-most visible node showing `image`, or null.
Node* findFrontMostImage(Scene* scene, const std::string& image);

}  // namespace lumi
