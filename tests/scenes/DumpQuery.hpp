/*
 * Searches a scene dump, a JSON tree whose nodes keep their subtrees under "children", by exact
 * image, class or tag. The finders hand a predicate to one recursive walk and return copies, so
 * results outlive the dump they came from.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumi::test {

// Every node of a dump that satisfies `match`, in tree order.
inline void collectNodes(const nlohmann::json& node,
                         const std::function<bool(const nlohmann::json&)>& match,
                         std::vector<nlohmann::json>& out) {
    // value() throws on anything but an object, so other JSON values must be dropped before
    // `match` sees them.
    if (!node.is_object()) return;
    if (match(node)) out.push_back(node);
    if (node.contains("children"))
        for (const auto& child : node["children"])
            collectNodes(child, match, out);
}

inline std::vector<nlohmann::json> nodesWithImage(const nlohmann::json& dump,
                                                  const std::string& image) {
    std::vector<nlohmann::json> out;
    collectNodes(
        dump, [&](const auto& n) { return n.value("image", "") == image; }, out);
    return out;
}

// The one node showing `image`; a test failure, and an empty object, when there is none or more.
inline nlohmann::json onlyNodeWithImage(const nlohmann::json& dump, const std::string& image) {
    std::vector<nlohmann::json> nodes = nodesWithImage(dump, image);
    EXPECT_EQ(nodes.size(), 1u) << image;
    // With several matches the first in tree order still comes back: the expectation has failed,
    // but the caller goes on.
    return nodes.empty() ? nlohmann::json::object() : nodes.front();
}

inline std::vector<nlohmann::json> nodesOfClass(const nlohmann::json& dump,
                                                const std::string& cls) {
    std::vector<nlohmann::json> out;
    collectNodes(
        dump, [&](const auto& n) { return n.value("class", "") == cls; }, out);
    return out;
}

inline std::vector<nlohmann::json> nodesWithTag(const nlohmann::json& dump, int tag) {
    std::vector<nlohmann::json> out;
    // A node without a tag reads as -1, so asking for -1 finds those too.
    collectNodes(
        dump, [&](const auto& n) { return n.value("tag", -1) == tag; }, out);
    return out;
}

}  // namespace lumi::test
