#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/actions/Actions.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"

namespace lumi {
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace lumi

namespace lumi::testing {

// A running scene on the stage, stepped frame by frame with the simulated clock.
class ActionTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        setLogToStderr(false);
        scene_ = Scene::create();
        Stage::instance().runWithScene(scene_);
        step();  // enters the scene
        ASSERT_TRUE(scene_->isRunning());
    }

    void TearDown() override {
        Stage::instance().reset();
        setLogToStderr(true);
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            Stage::instance().frame(kFrame);
    }

    Node* addNode(Vec2 position = {}) {
        Node* node = Node::create();
        node->setPosition(position);
        scene_->addChild(node);
        return node;
    }

    // Frames a timed action of `seconds` takes: its last step is the first whose elapsed time
    // reaches the duration.
    static int framesFor(double seconds) {
        return std::max(1, static_cast<int>(std::ceil(seconds * 60 - 1e-3)));
    }

    Scene* scene_ = nullptr;
};

}  // namespace lumi::testing
