#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Memory.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "unit/core/StageFixture.hpp"

namespace lumi {
namespace {

using StageMemory = test::StageTest;

// Waits until `count` releases have run (the releasing thread does them); false after 5 s.
bool releasedUpTo(size_t count) {
    for (int i = 0; i < 500 && releasedMemoryCount() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return releasedMemoryCount() >= count;
}

// A scene that goes and a purge of the caches each hand the freed heap back after their frame;
// frames without either do not.
TEST_F(StageMemory, TheHeapIsHandedBackAfterASceneGoesAndAfterAPurge) {
    stage.runWithScene(test::sceneWithLayer("First_Screen"));
    step();
    // A release asked for by an earlier test ends first.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t before = releasedMemoryCount();
    for (int i = 0; i < 5; ++i)
        step();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(releasedMemoryCount(), before) << "released without a reason";

    stage.replaceScene(test::sceneWithLayer("Second_Screen"));
    step();
    EXPECT_TRUE(releasedUpTo(before + 1)) << "not after a direct replace";

    const size_t afterReplace = releasedMemoryCount();
    stage.replaceSceneWithFade(test::sceneWithLayer("Third_Screen"), 0.5f);
    for (int i = 0; i < 40; ++i)
        step();
    EXPECT_TRUE(releasedUpTo(afterReplace + 1)) << "not after a fade";

    const size_t afterFade = releasedMemoryCount();
    stage.purgeCachedData();
    step();
    EXPECT_TRUE(releasedUpTo(afterFade + 1)) << "not after a purge";
    EXPECT_GT(residentMemoryBytes(), size_t(1) << 20);
}

}  // namespace
}  // namespace lumi
