/*
 * Table and round-trip checks for the desktop host's launch options. The window tests feed literal
 * cases to functions that take all their input as arguments, so each row stands alone. The asset
 * directory test instead builds a real directory tree step by step, and its checks depend on that
 * order. The store tests go through the KeyValueStore singleton, which their fixture loads first:
 * text options are applied to it, and its contents are turned back into such options.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "hosts/common/LaunchOptions.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "unit/storage/StorageFixture.hpp"

namespace lumi {
namespace {

TEST(LaunchOptions, WindowSizeIsWholePixelsWithinLimits) {
    const struct {
        const char* text;
        bool ok;
        Size size;
    } cases[] = {
        {"768x1024", true, {768, 1024}},
        {"1x1", true, {1, 1}},
        {"16384x16384", true, {16384, 16384}},
        {"", false, {}},
        {"768", false, {}},
        {"x1024", false, {}},
        {"768x", false, {}},
        {"0x10", false, {}},
        {"10x0", false, {}},
        {"16385x10", false, {}},
        {"-5x10", false, {}},
        {"10.5x20", false, {}},
        {"768x1024x3", false, {}},
        {"wide x tall", false, {}},
        {"nanxinf", false, {}},
    };
    for (const auto& c : cases) {
        // Starts from a size no row expects, so a parse that reports success without writing its
        // result fails the comparison below. After a refusal the size is not looked at.
        Size size{-1, -1};
        EXPECT_EQ(parseWindowSize(c.text, size), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(size, c.size) << c.text;
        }
    }
}

// The tighter side sets the scale and the other follows, rounded down: a height of 1000 gives 1000
// * 768 / 1024 = 750 wide, and a width of 500 gives 666.67, kept as 666. A side never drops below
// one pixel: 4000x10 in 100x100 would be 0.25 high and becomes 1. A window that already fits is
// not enlarged.
TEST(LaunchOptions, WindowShrinksToTheScreenKeepingItsAspect) {
    const struct {
        Size wanted, bounds, expected;
    } cases[] = {
        {{768, 1024}, {1920, 1080}, {768, 1024}}, {{768, 1024}, {768, 1024}, {768, 1024}},
        {{768, 1024}, {1920, 1000}, {750, 1000}}, {{768, 1024}, {500, 2000}, {500, 666}},
        {{768, 1024}, {0, 0}, {768, 1024}},       {{4000, 10}, {100, 100}, {100, 1}},
    };
    for (const auto& c : cases) {
        Size fitted = fitWithin(c.wanted, c.bounds);
        EXPECT_EQ(fitted, c.expected) << c.bounds.width << "x" << c.bounds.height;
        // Bounds of 0x0 leave the wanted size as it is, so the limit checks would fail for that
        // row.
        if (c.bounds.width >= 1) {
            EXPECT_LE(fitted.width, c.bounds.width);
            EXPECT_LE(fitted.height, c.bounds.height);
        }
    }
}

TEST(LaunchOptions, LetterboxKeepsThePictureShapeCentredBetweenBars) {
    const struct {
        Size surface, picture;
        Rect expected;
    } cases[] = {
        {{768, 1024}, {768, 1024}, {0, 0, 768, 1024}},     // the design size: no bars
        {{1280, 800}, {768, 1024}, {340, 0, 600, 800}},    // landscape: bars left and right
        {{1920, 1080}, {768, 1024}, {555, 0, 810, 1080}},  // 810 is 1080 * 3/4
        {{800, 1100}, {768, 1024}, {0, 16, 800, 1067}},    // taller: bars above and below
        {{1281, 800}, {768, 1024}, {340, 0, 600, 800}},    // an odd bar pixel goes right
        {{3, 1000}, {768, 1024}, {0, 498, 3, 4}},
        {{1280, 800}, {0, 0}, {0, 0, 1280, 800}},  // no aspect to keep: stretched
        {{0, 0}, {768, 1024}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // For 1280x800 the width is 800 * 768 / 1024 = 600 and the left bar (1280 - 600) / 2 =
        // 340. Here the scaled side is rounded to nearest, unlike in fitWithin: 800 wide gives
        // 1066.67, so 1067 high, with 33 spare rows split as 16 above and 17 below.
        Rect r = letterbox(c.surface, c.picture);
        EXPECT_EQ(r, c.expected) << c.surface.width << "x" << c.surface.height;
    }
}

TEST(LaunchOptions, APressOnABarIsNoTouchAndADragOntoOneIsHeldAtTheEdge) {
    // Spans x 340 to 939 and y 0 to 799. A new press at x 940 or y 800 is already outside, but a
    // held drag is clamped to the far edge itself, so x 1200 gives 600, not 599. Results are
    // relative to the picture's corner: 640 - 340 = 300.
    const Rect picture{340, 0, 600, 800};
    const struct {
        Vec2 window;
        bool down;
        std::optional<Vec2> expected;
    } cases[] = {
        {{340, 0}, false, Vec2{0, 0}},       {{939, 799}, false, Vec2{599, 799}},
        {{640, 400}, false, Vec2{300, 400}}, {{339, 400}, false, std::nullopt},
        {{940, 400}, false, std::nullopt},   {{640, 800}, false, std::nullopt},
        {{100, 400}, true, Vec2{0, 400}},    {{1200, -5}, true, Vec2{600, 0}},
        {{640, 900}, true, Vec2{300, 800}},  {{640, 400}, true, Vec2{300, 400}},
    };
    for (const auto& c : cases) {
        std::optional<Vec2> p = pointerInPicture(c.window, picture, c.down);
        // Must be fatal: the comparison below dereferences both optionals after testing only one
        // of them.
        ASSERT_EQ(p.has_value(), c.expected.has_value()) << c.window.x << "," << c.window.y;
        if (p) {
            EXPECT_EQ(*p, *c.expected) << c.window.x << "," << c.window.y;
        }
    }
}

// The build tree's pack wins over an installed one beside the same program.
TEST(LaunchOptions, TheProgramFindsThePackOfItsOwnTree) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's tree.
    const fs::path root = fs::temp_directory_path() / ("lumi-assetdir-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    // With no pack present the answer is still a path, compared as text with its ".." left in.
    // Each directory added below outranks those before it and none is removed in between, so the
    // steps have to run from lowest to highest priority.
    EXPECT_EQ(assetDirectoryBeside((root / "bin").string()), (root / "bin/../assets").string());
    fs::create_directories(root / "share/lumivelle");
    EXPECT_EQ(assetDirectoryBeside((root / "bin").string()), (root / "share/lumivelle").string());
    fs::create_directories(root / "bin/assets");
    EXPECT_EQ(assetDirectoryBeside((root / "bin").string()), (root / "bin/assets").string());
    fs::create_directories(root / "assets");
    EXPECT_EQ(assetDirectoryBeside((root / "bin").string()), (root / "assets").string());
    fs::remove_all(root);
}

class StoreOptions : public testing::StorageFixture {
  protected:
    // A failed load is fatal here, and GoogleTest then skips the test body, so no test runs
    // against a store that did not load.
    void SetUp() override {
        StorageFixture::SetUp();
        ASSERT_TRUE(store.load());
    }
    KeyValueStore& store = KeyValueStore::instance();
};

TEST_F(StoreOptions, MalformedValuesAreRefusedWithAMessage) {
    // An option reads key=type:value. These rows break it in turn: no "=", an empty key, a missing
    // value, a value its type can't hold (3000000000 is above the 32-bit limit of 2147483647), and
    // a type that is not accepted.
    for (const char* setting :
         {"noequals", "=bool:true", "k=bool", "k=bool:yes", "k=int:1.5", "k=int:3000000000",
          "k=int:", "k=float:nan", "k=float:abc", "k=text:hi"}) {
        std::string error;
        EXPECT_FALSE(applyStoreValue(setting, error)) << setting;
        EXPECT_FALSE(error.empty()) << setting;
    }
    // A refusal must not leave a half-applied key behind.
    EXPECT_FALSE(store.hasKey("k"));
}

// The recording's first line carries the store a session began with; written out and read
// back, it must be the same store, types and float bits included.
TEST_F(StoreOptions, TheStoreWrittenAsOptionsReadsBackUnchanged) {
    store.setBoolForKey("isMusicOn", true);
    store.setBoolForKey("isSoundOn", false);
    // The extremes of the 32-bit range, which must survive being written as decimal text.
    store.setIntegerForKey("isReviewCancle", INT32_MIN);
    store.setIntegerForKey("CurrentBalence", 2147483647);
    store.setFloatForKey("AdScaleRatio", 0.1f);
    store.setFloatForKey("tiny", 1e-7f);
    store.setFloatForKey("whole", 1.0f);
    store.setFloatForKey("huge", -3.4e38f);
    store.setFloatForKey("third", 1.0f / 3);
    // Its option has a colon before the "=", so a reader that looked for the type after the first
    // colon would split it wrongly.
    store.setIntegerForKey("key with spaces:and colon", 3);
    nlohmann::json before = store.snapshot();

    std::vector<std::string> options = storeValuesAsOptions();
    EXPECT_EQ(options.size(), before.size());
    // Emptied so that whatever the second snapshot holds can only have come from the options.
    store.clear();
    for (const std::string& option : options) {
        std::string error;
        EXPECT_TRUE(applyStoreValue(option, error)) << option << ": " << error;
    }
    EXPECT_EQ(store.snapshot(), before);
    EXPECT_EQ(store.getFloatForKey("third"), 1.0f / 3);
    EXPECT_EQ(store.getFloatForKey("tiny"), 1e-7f);
}

TEST_F(StoreOptions, AKeyThatCannotBeAnOptionIsLeftOutWithALogLine) {
    store.setBoolForKey("a=b", true);
    store.setBoolForKey("plain", true);
    // Written out, the first key would give "a=b=bool:true", where the end of the key can't be
    // told from the text.
    EXPECT_EQ(storeValuesAsOptions(), std::vector<std::string>{"plain=bool:true"});
    EXPECT_EQ(logLines("desktop").size(), 1u);
}

}  // namespace
}  // namespace lumi
