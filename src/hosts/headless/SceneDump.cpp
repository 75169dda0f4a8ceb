/*
 * Walks a scene's node tree in two ways: one turns it into nested JSON, the other finds the node
 * on top among those showing a given picture. Both sort a node's children before reading them and
 * both get a sprite's picture through the same display name, so an image name seen in a dump can
 * be passed to the search. The dump records hidden nodes too, while the search skips them with
 * everything below them.
 */
#include "hosts/headless/SceneDump.hpp"

#include <algorithm>

#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi {

using nlohmann::json;

AffineTransform nodeToSceneTransform(const Node* node) {
    AffineTransform t;
    for (const Node* n = node; n && n->getParent(); n = n->getParent())
        t = n->getNodeToParentTransform() * t;
    return t;
}

namespace {

std::string imageOf(const Node* node) {
    if (auto* sprite = dynamic_cast<const Sprite*>(node))
        return FileUtils::instance().displayName(sprite->getFileName());
    return {};
}

json dumpNode(Node* node) {
    node->sortChildren();
    std::string cls = node->gameClassName();
    if (cls.empty()) cls = node->typeName();
    Size size = node->getContentSize();
    Rect box = nodeToSceneTransform(node).applyToRect(Rect{0, 0, size.width, size.height});
    if (!node->getParent()) box = Rect{0, 0, size.width, size.height};
    json j = {
        {"class", cls},
        {"name", node->getName()},
        {"tag", node->getTag()},
        {"x", node->getPositionX()},
        {"y", node->getPositionY()},
        {"sx", node->getScaleX()},
        {"sy", node->getScaleY()},
        {"rot", node->getRotation()},
        {"opacity", node->getOpacity()},
        {"visible", node->isVisible()},
        {"z", node->getLocalZOrder()},
        {"gz", node->getEffectiveGlobalZOrder()},
        {"w", size.width},
        {"h", size.height},
        {"box", {box.origin.x, box.origin.y, box.size.width, box.size.height}},
        {"image", imageOf(node)},
        {"actions", node->getNumberOfRunningActions()},
    };
    json children = json::array();
    for (const auto& child : node->getChildren())
        children.push_back(dumpNode(child.get()));
    j["children"] = std::move(children);
    return j;
}

struct Candidate {
    Node* node;
    float globalZ;
    size_t order;
};

// Numbers the visible nodes as a walk by local z meets them: children below zero, the node, then
// the rest. With leaf children at z -1 and 2, the first gets 0, the node 1 and the last 2. The
// split relies on the sort just done.
void collect(Node* node, const std::string& image, std::vector<Candidate>& out, size_t& order) {
    if (!node->isVisible()) return;
    node->sortChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(children[i].get(), image, out, order);
    if (imageOf(node) == image) out.push_back({node, node->getEffectiveGlobalZOrder(), order});
    ++order;
    for (; i < children.size(); ++i)
        collect(children[i].get(), image, out, order);
}

}  // namespace

json dumpScene(Scene* scene) {
    if (!scene) return nullptr;
    return dumpNode(scene);
}

Node* findFrontMostImage(Scene* scene, const std::string& image) {
    // An empty name has to stop here, because imageOf gives an empty string for a node that is no
    // sprite and would match it.
    if (!scene || image.empty()) return nullptr;
    std::vector<Candidate> found;
    size_t order = 0;
    collect(scene, image, found, order);
    if (found.empty()) return nullptr;
    auto front =
        std::max_element(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
            // Global z outranks walk order: z 1 at order 2 beats z 0 at order 9. Orders are
            // unique, so no tie remains.
            if (a.globalZ != b.globalZ) return a.globalZ < b.globalZ;
            return a.order < b.order;
        });
    return front->node;
}

}  // namespace lumi
