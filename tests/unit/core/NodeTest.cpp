#include <gtest/gtest.h>

#include "platform/core/Node.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"

namespace lumi {
namespace {

TEST(Node, ChildrenKeepOrderOfAddingWithinLocalZ) {
    RefPtr<Node> root(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    root->sortChildren();
    ASSERT_EQ(root->getChildren().size(), 3u);
    EXPECT_EQ(root->getChildren()[0].get(), b);
    EXPECT_EQ(root->getChildren()[1].get(), a);
    EXPECT_EQ(root->getChildren()[2].get(), c);
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace lumi
