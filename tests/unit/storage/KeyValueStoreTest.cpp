/*
 * Tests a store of typed bool, int and float values that is kept in one JSON file. Most tests set
 * values, flush them, load the file again and compare, so that they check what reached the disk
 * and not only what is in memory. They cover defaults for absent or differently typed keys,
 * refused input, damaged files, a writer process killed in mid-flush, and flushes that are held
 * back until a frame or launch ends. The store is a singleton, so SetUp has to load from the
 * fixture's fresh directory before a test can count on an empty store.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "platform/core/Application.hpp"
#include "platform/core/Stage.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "unit/storage/StorageFixture.hpp"

namespace lumi {
namespace {

using nlohmann::json;

class KeyValueStoreTest : public testing::StorageFixture {
  protected:
    void SetUp() override {
        StorageFixture::SetUp();
        // No file exists yet in the new directory, and that must count as a successful load. The
        // load also replaces the values that an earlier test left in the singleton.
        ASSERT_TRUE(store.load());
    }

    KeyValueStore& store = KeyValueStore::instance();
};

TEST_F(KeyValueStoreTest, GettersGiveTheDefaultForAbsentKeysAndOtherTypes) {
    store.setBoolForKey("isMusicOn", true);
    store.setIntegerForKey("isReviewCancle", -7);
    store.setFloatForKey("AdScaleRatio", 2.5f);

    enum class Getter { Bool, Int, Float };
    // Default and expected values are doubles so that one table can serve all three getters. The
    // fractions used, such as 2.5 and 0.25, are exact in binary, so plain equality works after the
    // trip through float.
    struct Case {
        const char* key;
        Getter getter;
        double defaultValue;
        double expected;
    };
    // A value is never converted to the type asked for. For example, isMusicOn holds true, and
    // reading it as an int with default 5 gives 5 and not 1.
    const Case cases[] = {
        {"absent", Getter::Bool, 0, 0},          {"absent", Getter::Bool, 1, 1},
        {"absent", Getter::Int, 0, 0},           {"absent", Getter::Int, 42, 42},
        {"absent", Getter::Float, 0, 0},         {"absent", Getter::Float, 1.5, 1.5},
        {"isMusicOn", Getter::Bool, 0, 1},       {"isMusicOn", Getter::Int, 5, 5},
        {"isMusicOn", Getter::Float, 0.5, 0.5},  {"isReviewCancle", Getter::Int, 0, -7},
        {"isReviewCancle", Getter::Bool, 0, 0},  {"isReviewCancle", Getter::Float, 0.25, 0.25},
        {"AdScaleRatio", Getter::Float, 0, 2.5}, {"AdScaleRatio", Getter::Int, 3, 3},
        {"AdScaleRatio", Getter::Bool, 0, 0},
    };
    for (const auto& c : cases) {
        double got = 0;
        switch (c.getter) {
            case Getter::Bool:
                got = store.getBoolForKey(c.key, c.defaultValue != 0);
                break;
            case Getter::Int:
                got = store.getIntegerForKey(c.key, static_cast<int32_t>(c.defaultValue));
                break;
            case Getter::Float:
                got = store.getFloatForKey(c.key, static_cast<float>(c.defaultValue));
                break;
        }
        EXPECT_EQ(got, c.expected) << c.key << " getter " << static_cast<int>(c.getter);
    }
    EXPECT_TRUE(store.hasKey("isMusicOn"));
    EXPECT_FALSE(store.hasKey("absent"));

    // Setting a key with another type replaces the old entry together with its type, so the bool
    // getter now falls back to its default.
    store.setIntegerForKey("isMusicOn", 3);
    EXPECT_TRUE(store.getBoolForKey("isMusicOn", false) == false);
    EXPECT_EQ(store.getIntegerForKey("isMusicOn"), 3);
}

TEST_F(KeyValueStoreTest, SetsAreTracedTheStoresOwnFileIsNot) {
    store.setBoolForKey("isSoundOn", false);
    store.setIntegerForKey("isReviewCancle", 1);
    store.setFloatForKey("AdScaleRatio", 1.0f);
    store.setFloatForKey("ratio", 0.1f);
    ASSERT_TRUE(store.flush());

    auto events = traceEvents("kv");
    ASSERT_EQ(events.size(), 4u);
    // The "t" field is dropped so that the rest of the event can be compared as a whole.
    events[0].erase("t");
    EXPECT_EQ(events[0],
              json::parse(R"({"ev":"kv","key":"isSoundOn","type":"bool","value":false})"));
    EXPECT_EQ(events[1]["type"], "int");
    EXPECT_EQ(events[1]["value"], 1);
    EXPECT_EQ(events[2]["type"], "float");
    // The text is compared because the number alone wouldn't show the format. A whole float must
    // keep its ".0", and 0.1f must appear as 0.1, not as 0.10000000149011612, which is what
    // widening it to double would print.
    EXPECT_EQ(events[2]["value"].dump(), "1.0");
    EXPECT_EQ(events[3]["value"].dump(), "0.1");
    EXPECT_TRUE(traceEvents("file").empty());

    // The snapshot holds bare values without their types. Its keys come out sorted because a json
    // object orders them, whatever the order of the sets above.
    EXPECT_EQ(store.snapshot().dump(),
              R"({"AdScaleRatio":1.0,"isReviewCancle":1,"isSoundOn":false,"ratio":0.1})");
}

TEST_F(KeyValueStoreTest, FlushedValuesSurviveAReload) {
    // These are edge values: 0.1f has no exact binary form, -0.0f differs from zero only in its
    // sign, 3.4028235e38f is the largest finite float and 1e-45f rounds to the smallest positive
    // one.
    const float floats[] = {0.1f, 1.0f, -0.0f, 3.4028235e38f, 1e-45f, -123.456f};
    store.setIntegerForKey("max", std::numeric_limits<int32_t>::max());
    store.setIntegerForKey("min", std::numeric_limits<int32_t>::min());
    store.setBoolForKey("yes", true);
    store.setBoolForKey("no", false);
    // The quotes in this key need escaping in JSON, and the multi-byte UTF-8 characters have to
    // come back byte for byte.
    store.setBoolForKey("h\xC3\xA9llo \"<&>\" \xE2\x9C\xA8", true);
    for (size_t i = 0; i < std::size(floats); ++i)
        store.setFloatForKey("f" + std::to_string(i), floats[i]);
    const json before = store.snapshot();
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(dataFiles(), std::vector<std::string>{KeyValueStore::kDefaultFileName});

    // Clearing empties the memory but leaves the file alone, so whatever the next load brings back
    // must have come from disk.
    store.clear();
    EXPECT_FALSE(store.hasKey("yes"));
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.snapshot(), before);
    EXPECT_EQ(store.getIntegerForKey("min"), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(store.getBoolForKey("h\xC3\xA9llo \"<&>\" \xE2\x9C\xA8"));
    for (size_t i = 0; i < std::size(floats); ++i) {
        float got = store.getFloatForKey("f" + std::to_string(i), 99.0f);
        EXPECT_EQ(got, floats[i]);
        // -0.0f compares equal to 0.0f, so the equality above can't tell whether the sign was
        // lost.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i]));
    }
    EXPECT_TRUE(logLines("kv").empty());

    // A refused write leaves the last flushed state in place.
    FileUtils::instance().addWriteFault(KeyValueStore::kDefaultFileName);
    store.setBoolForKey("yes", false);
    EXPECT_FALSE(store.flush());
    // Loading discards the unflushed false and brings back the true that is still on disk.
    ASSERT_TRUE(store.load());
    EXPECT_TRUE(store.getBoolForKey("yes"));
}

// A refused set leaves the earlier value in place, writes one log line and produces no trace
// event, so four refusals give four lines while only the first set is traced. The byte FF can't
// occur in UTF-8, and C0 AF is an overlong form of a slash. Neither key may reach the file, or the
// flush or the load after it could fail.
TEST_F(KeyValueStoreTest, RefusesNonFiniteFloatsAndKeysThatAreNotText) {
    store.setFloatForKey("AdScaleRatio", 0.5f);
    store.setFloatForKey("AdScaleRatio", std::numeric_limits<float>::quiet_NaN());
    store.setFloatForKey("AdScaleRatio", -std::numeric_limits<float>::infinity());
    store.setBoolForKey("bad\xFF", true);
    store.setIntegerForKey("overlong\xC0\xAF", 1);
    EXPECT_EQ(store.getFloatForKey("AdScaleRatio"), 0.5f);
    EXPECT_EQ(logLines("kv").size(), 4u);
    EXPECT_EQ(traceEvents("kv").size(), 1u);
    EXPECT_TRUE(store.flush());
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.snapshot(), json::parse(R"({"AdScaleRatio":0.5})"));
}

TEST_F(KeyValueStoreTest, CorruptFilesReadAsDefaultsAndAreKeptAside) {
    // This fragment has no braces of its own so that the cases can place it before or after other
    // entries.
    const std::string good = R"("good":{"type":"int","value":5})";
    struct Case {
        const char* what;
        std::string text;
        bool keepsGood;
    };
    // There are two outcomes. Where the document as a whole can't be used, because it doesn't
    // parse, has the wrong shape or lacks version 1, nothing is kept, not even a sound entry.
    // Where only single entries are bad, those are dropped and "good" survives. The number 1e999
    // overflows a double and so spoils the parse, while 1e300 fits a double but not a float and
    // costs only its own entry. Likewise 3000000000 is valid JSON but above the 32-bit limit of
    // 2147483647.
    const Case cases[] = {
        {"empty", "", false},
        {"cut short", R"({"version":1,"values":{)" + good, false},
        {"not JSON", "isMusicOn=true", false},
        {"NaN literal", R"({"version":1,"values":{"f":{"type":"float","value":NaN}}})", false},
        {"overflowing number", R"({"version":1,"values":{"f":{"type":"float","value":1e999}}})",
         false},
        {"array root", "[1,2]", false},
        {"no version", R"({"values":{)" + good + "}}", false},
        {"other version", R"({"version":2,"values":{)" + good + "}}", false},
        {"values not an object", R"({"version":1,"values":[1]})", false},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), false},
        {"float beyond float range",
         R"({"version":1,"values":{)" + good + R"(,"f":{"type":"float","value":1e300}}})", true},
        {"int beyond 32 bits",
         R"({"version":1,"values":{)" + good + R"(,"i":{"type":"int","value":3000000000}}})", true},
        {"negative int beyond 32 bits",
         R"({"version":1,"values":{)" + good + R"(,"i":{"type":"int","value":-3000000000}}})",
         true},
        {"real as int",
         R"({"version":1,"values":{)" + good + R"(,"i":{"type":"int","value":1.5}}})", true},
        {"text as bool",
         R"({"version":1,"values":{)" + good + R"(,"b":{"type":"bool","value":"true"}}})", true},
        {"unknown type",
         R"({"version":1,"values":{)" + good + R"(,"s":{"type":"string","value":"x"}}})", true},
        {"entry not an object", R"({"version":1,"values":{)" + good + R"(,"b":true}})", true},
        {"entry without value", R"({"version":1,"values":{)" + good + R"(,"b":{"type":"bool"}}})",
         true},
        {"several bad entries",
         R"({"version":1,"values":{"a":1,)" + good + R"(,"b":{"type":"bool"}}})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the directory lets each case find its copy under the suffix corrupt-1. With the
        // copies of earlier cases still there, the number would go up.
        for (const auto& name : dataFiles())
            std::filesystem::remove(dataDir() + name);
        writeRaw(KeyValueStore::kDefaultFileName, c.text);
        const size_t logged = logLines("kv").size();
        const json kept = c.keepsGood ? json::parse(R"({"good":5})") : json::object();

        EXPECT_FALSE(store.load());
        // A damaged file gives one line however many entries are bad: "several bad entries" has
        // two of them and still logs once.
        EXPECT_EQ(logLines("kv").size(), logged + 1);
        EXPECT_EQ(store.snapshot(), kept);
        // The bad "f" entries must look absent, so the getter hands back the default.
        EXPECT_EQ(store.getFloatForKey("f", 0.75f), 0.75f);
        EXPECT_EQ(readRaw("UserDefault.json.corrupt-1"), c.text);

        // What was sound is on disk again, so the next start reads cleanly.
        EXPECT_TRUE(store.load());
        EXPECT_EQ(store.snapshot(), kept);
        EXPECT_EQ(logLines("kv").size(), logged + 1);
    }
}

// Copies are numbered upwards, so a second damaged file doesn't overwrite the copy of the first,
// and the log line names the copy that was made.
TEST_F(KeyValueStoreTest, EveryCorruptCopyIsKept) {
    writeRaw(KeyValueStore::kDefaultFileName, "first");
    EXPECT_FALSE(store.load());
    writeRaw(KeyValueStore::kDefaultFileName, "second");
    EXPECT_FALSE(store.load());
    EXPECT_EQ(readRaw("UserDefault.json.corrupt-1"), "first");
    EXPECT_EQ(readRaw("UserDefault.json.corrupt-2"), "second");
    auto lines = logLines("kv");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("UserDefault.json.corrupt-2"), std::string::npos) << lines[1];
}

// A writer killed at any point leaves either the state before its last flush or the state after
// it, never a mixture or a damaged file.
TEST_F(KeyValueStoreTest, AKilledWriterLeavesTheOldOrTheNewState) {
    constexpr int kKeys = 200;
    constexpr int kKills = 20;
    // A fixed seed repeats the same waits and spin counts in every run, though where a kill lands
    // still depends on scheduling.
    std::mt19937 rng(20240501);
    // The trace is closed before the first fork so that no child shares an open trace file with
    // the parent.
    Trace::instance().close();

    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // The writer reports a round through this pipe after its flush has returned, which tells
        // the parent what must be on disk.
        int notes[2];
        ASSERT_EQ(pipe(notes), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(notes[0]);
            // The writer loops without end, so the kernel is asked to kill it should the test
            // process die first.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            auto& writer = KeyValueStore::instance();
            writer.load();
            // Counting goes on from the round found on disk, so the numbers keep rising from one
            // kill to the next.
            for (int round = writer.getIntegerForKey("round") + 1;; ++round) {
                // Everything written in a round derives from its number, which makes a mixture of
                // two rounds visible. In round 5 all 200 keys hold 5, "odd" is true and "half" is
                // 2.5.
                for (int k = 0; k < kKeys; ++k)
                    writer.setIntegerForKey("key" + std::to_string(k), round);
                writer.setBoolForKey("odd", round % 2 == 1);
                writer.setFloatForKey("half", static_cast<float>(round) * 0.5f);
                writer.setIntegerForKey("round", round);
                // _exit skips the exit handlers and stream buffers that the child inherited from
                // the test process. A normal exit also makes the WIFSIGNALED check in the parent
                // fail, so a failed flush doesn't pass unnoticed.
                if (!writer.flush()) _exit(3);
                if (write(notes[1], &round, sizeof round) != sizeof round) _exit(0);
            }
        }
        // The parent has to close its own copy of the write end, or the draining loop below would
        // never see the end of the pipe.
        close(notes[1]);
        int flushed = store.getIntegerForKey("round");
        // Waiting for one to four rounds makes sure that at least one flush has completed before
        // the kill.
        for (int wanted = static_cast<int>(rng() % 4) + 1; wanted > 0; --wanted) {
            int round = 0;
            ASSERT_EQ(read(notes[0], &round, sizeof round), static_cast<ssize_t>(sizeof round));
            flushed = round;
        }
        // Land the kill at a varying point of the next write.
        for (volatile uint32_t spin = rng() % 400000; spin > 0;)
            spin = spin - 1;
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is gone no write end is open, so the reads that follow drain the
        // remaining notes and then stop instead of blocking.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The writer may have finished more flushes while the parent spun: take its last word.
        for (int round = 0; read(notes[0], &round, sizeof round) == sizeof round;)
            flushed = round;
        close(notes[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        ASSERT_TRUE(store.load());
        int round = store.getIntegerForKey("round");
        // The kill can land after a flush has taken effect but before its note was sent. If the
        // last note was 7, the file may therefore hold round 7 or round 8, but nothing older or
        // newer.
        EXPECT_TRUE(round == flushed || round == flushed + 1) << round << " after " << flushed;
        // Counting mismatches gives a single failure with a total instead of up to 200 separate
        // ones.
        int stale = 0;
        for (int k = 0; k < kKeys; ++k)
            stale += store.getIntegerForKey("key" + std::to_string(k)) != round;
        EXPECT_EQ(stale, 0);
        EXPECT_EQ(store.getBoolForKey("odd"), round % 2 == 1);
        EXPECT_EQ(store.getFloatForKey("half"), static_cast<float>(round) * 0.5f);
    }
    // After the last kill only the store's own file may be left, with no partial file from an
    // interrupted flush and no corrupt copy.
    EXPECT_EQ(dataFiles(), std::vector<std::string>{KeyValueStore::kDefaultFileName});
}

TEST_F(KeyValueStoreTest, FlushesOfAFrameOrOfTheLaunchAreOneWriteAtItsEnd) {
    store.setIntegerForKey("round", 1);
    ASSERT_TRUE(store.flush());
    const std::string before = readRaw(KeyValueStore::kDefaultFileName);
    Stage& stage = Stage::instance();
    std::vector<std::string> seen;
    // The callback runs inside the frame. Its flushes report success although the file hasn't
    // changed yet, so all three reads must still see the text from before the frame.
    stage.runOnLoop([&] {
        for (int round = 2; round <= 4; ++round) {
            store.setIntegerForKey("round", round);
            EXPECT_TRUE(store.flush());
            seen.push_back(readRaw(KeyValueStore::kDefaultFileName));
        }
    });
    stage.frame(stage.getAnimationInterval());
    EXPECT_EQ(seen, std::vector<std::string>(3, before));
    // Loading straight after the frame proves that the last value, 4, has reached the file and
    // isn't merely in memory.
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.getIntegerForKey("round"), 4);

    // The launch is one batch too, written before launchApplication returns.
    struct Launch : Application {
        // The body is a replaceable function so that the test can run its own code in the middle
        // of a launch.
        std::function<void()> body;
        bool applicationDidFinishLaunching() override {
            body();
            return true;
        }
    } launch;
    seen.clear();
    launch.body = [&] {
        for (int round = 5; round <= 7; ++round) {
            store.setIntegerForKey("round", round);
            store.flush();
            seen.push_back(readRaw(KeyValueStore::kDefaultFileName));
        }
    };
    // This text holds round 4. The three reads during the launch must match it, since rounds 5 to
    // 7 are written only when the launch ends.
    const std::string afterFrame = readRaw(KeyValueStore::kDefaultFileName);
    EXPECT_TRUE(launchApplication(launch));
    EXPECT_EQ(seen, std::vector<std::string>(3, afterFrame));
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.getIntegerForKey("round"), 7);
    EXPECT_EQ(dataFiles(), std::vector<std::string>{KeyValueStore::kDefaultFileName});
}

}  // namespace
}  // namespace lumi
