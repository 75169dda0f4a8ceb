/*
 * Checks how launch text becomes settings: a window size is parsed and then fitted to the screen,
 * and store values travel as key=type:value options. The two window tests are plain tables of
 * cases run through one function each. The store tests share the process-wide KeyValueStore
 * through a fixture that loads it before each test, so a value set through the store can be read
 * back through the option functions and the reverse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
        // No case expects -1 by -1, so a parser that returned true without writing its result
        // would fail the size check. For refused text the size is not looked at.
        Size size{-1, -1};
        EXPECT_EQ(parseWindowSize(c.text, size), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(size, c.size) << c.text;
        }
    }
}

TEST(LaunchOptions, WindowShrinksToTheScreenKeepingItsAspect) {
    // 768x1024 in a height of 1000 scales by 1000/1024 to a width of 750. In a width of 500 the
    // height is 666.67 and is cut to 666. 4000x10 in 100x100 would be 0.25 high, so the height is
    // held at 1. Bounds of 0x0 leave the wanted size as it is.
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
        // The 0x0 case returns 768x1024, which is larger than its bounds on purpose, so the limit
        // is checked just for real bounds.
        if (c.bounds.width >= 1) {
            EXPECT_LE(fitted.width, c.bounds.width);
            EXPECT_LE(fitted.height, c.bounds.height);
        }
    }
}

class StoreOptions : public testing::StorageFixture {
  protected:
    // The base fixture has to run first, because load() reads the storage it sets up. A failed
    // load ends the test here rather than in a confusing later check.
    void SetUp() override {
        StorageFixture::SetUp();
        ASSERT_TRUE(store.load());
    }
    KeyValueStore& store = KeyValueStore::instance();
};

TEST_F(StoreOptions, MalformedValuesAreRefusedWithAMessage) {
    // Each entry breaks one part of key=type:value: the separator, the key, the type or the value.
    // 3000000000 is refused because it is above 2147483647, the largest 32-bit integer.
    for (const char* setting :
         {"noequals", "=bool:true", "k=bool", "k=bool:yes", "k=int:1.5", "k=int:3000000000",
          "k=int:", "k=float:nan", "k=float:abc", "k=text:hi"}) {
        std::string error;
        EXPECT_FALSE(applyStoreValue(setting, error)) << setting;
        EXPECT_FALSE(error.empty()) << setting;
    }
    // A refused setting must leave no trace, not even the key with a default value.
    EXPECT_FALSE(store.hasKey("k"));
}

// The recording's first line carries the store a session began with; written out and read
// back, it must be the same store, types and float bits included.
TEST_F(StoreOptions, TheStoreWrittenAsOptionsReadsBackUnchanged) {
    store.setBoolForKey("isMusicOn", true);
    store.setBoolForKey("isSoundOn", false);
    // This and the next value are the two ends of the 32-bit range, where a parser that negates or
    // widens carelessly would slip.
    store.setIntegerForKey("isReviewCancle", INT32_MIN);
    store.setIntegerForKey("CurrentBalence", 2147483647);
    store.setFloatForKey("AdScaleRatio", 0.1f);
    store.setFloatForKey("tiny", 1e-7f);
    store.setFloatForKey("whole", 1.0f);
    store.setFloatForKey("huge", -3.4e38f);
    store.setFloatForKey("third", 1.0f / 3);
    // The colon in the key comes before the equals sign, so the reader must not take the first
    // colon as the end of the type.
    store.setIntegerForKey("key with spaces:and colon", 3);
    nlohmann::json before = store.snapshot();

    std::vector<std::string> options = storeValuesAsOptions();
    EXPECT_EQ(options.size(), before.size());
    // Without the clear, the old values would still be there and the comparison below would pass
    // even if no option were applied.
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
    // A key holding an equals sign would give a=b=bool:true, which reads back as a key of a, so it
    // must be skipped while the other key is still written.
    store.setBoolForKey("a=b", true);
    store.setBoolForKey("plain", true);
    EXPECT_EQ(storeValuesAsOptions(), std::vector<std::string>{"plain=bool:true"});
    EXPECT_EQ(logLines("desktop").size(), 1u);
}

}  // namespace
}  // namespace lumi
