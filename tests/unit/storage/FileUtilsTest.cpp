#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/storage/FileUtils.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/storage/PropertyList.hpp"
#include "unit/storage/StorageFixture.hpp"

namespace lumi {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public testing::StorageFixture {
  protected:
    // Runs `work` and fails if it has not returned within a few seconds. A reader stuck in
    // opening one of `fifos` is then released by opening its other end, so the test ends.
    void returnsPromptly(const std::function<void()>& work, const std::vector<std::string>& fifos) {
        auto done = std::async(std::launch::async, work);
        if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return;
        ADD_FAILURE() << "blocked on a FIFO";
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            for (const std::string& fifo : fifos) {
                int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        }
    }

    std::string makeFifo(const std::string& name) {
        std::string path = dataDir() + name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        return path;
    }
};

// What the game reads is outside input: a FIFO, or a link to one, where a file should be must be
// refused at once, while a link to a regular file reads as the file.
TEST_F(FileUtilsTest, OnlyRegularFilesAreReadAndNothingBlocks) {
    std::string fifo = makeFifo("pipe.plist");
    fs::create_symlink(fifo, dataDir() + "link_to_pipe.plist");
    writeRaw("real.plist", "abc");
    fs::create_symlink(dataDir() + "real.plist", dataDir() + "link_to_real.plist");
    fs::create_directories(dataDir() + "folder.plist");

    returnsPromptly(
        [&] {
            EXPECT_FALSE(FileUtils::readFile(fifo));
            EXPECT_FALSE(FileUtils::readFile(dataDir() + "link_to_pipe.plist"));
            EXPECT_FALSE(FileUtils::readFile(dataDir() + "folder.plist"));
            EXPECT_TRUE(PropertyList::readDictionary(dataDir() + "link_to_pipe.plist").empty());
            auto linked = FileUtils::readFile(dataDir() + "link_to_real.plist");
            ASSERT_TRUE(linked);
            EXPECT_EQ(std::string(linked->begin(), linked->end()), "abc");
            EXPECT_FALSE(FileUtils::readFile(dataDir() + "real.plist", 2)) << "over the limit";
            auto start = FileUtils::readFileStart(dataDir() + "link_to_real.plist", 2);
            ASSERT_TRUE(start);
            EXPECT_EQ(std::string(start->begin(), start->end()), "ab");
            EXPECT_FALSE(FileUtils::readFileStart(fifo, 2));
        },
        {fifo});
}

// The launch reads the store: a FIFO of its name (or a link to one) gives the defaults.
TEST_F(FileUtilsTest, AStoreThatIsAFifoOrALinkToOneGivesTheDefaults) {
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "link" : "fifo");
        std::string fifo = makeFifo(linked ? "elsewhere" : KeyValueStore::kDefaultFileName);
        if (linked) fs::create_symlink(fifo, dataDir() + KeyValueStore::kDefaultFileName);
        returnsPromptly(
            [&] {
                EXPECT_FALSE(KeyValueStore::instance().load());
                EXPECT_FALSE(KeyValueStore::instance().getBoolForKey("isMusicOn", false));
            },
            {fifo});
        fs::remove(dataDir() + KeyValueStore::kDefaultFileName);
        fs::remove(fifo);
    }
}

// A temporary is stale when no writer holds it locked, whatever runs under the id in its name;
// the store's own temporaries follow the same rule.
TEST_F(FileUtilsTest, ATemporaryGoesExactlyWhenNoWriterHoldsIt) {
    const std::string self = std::to_string(getpid());
    // The id of this very process, as a reused pid would be: nobody writes it any more.
    writeRaw("Photo_1.png.tmp" + self + "-5", "half");
    writeRaw(std::string(KeyValueStore::kDefaultFileName) + ".tmp" + self + "-6", "half");
    // Held by a writer (another copy of the game) with any id in its name.
    std::vector<int> held;
    for (const std::string& name : {std::string("Photo_2.png.tmp99999999-1"),
                                    std::string(KeyValueStore::kDefaultFileName) + ".tmp1-7"}) {
        writeRaw(name, "being written");
        int fd = ::open((dataDir() + name).c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        held.push_back(fd);
    }
    // Neither a FIFO nor a link is a temporary of ours; the link's target stays too.
    std::string fifo = makeFifo("Photo_3.png.tmp99999999-2");
    writeRaw("target.png", "someone's");
    fs::create_symlink(dataDir() + "target.png", dataDir() + "Photo_4.png.tmp99999999-3");
    // A write staged by this process and not yet committed.
    std::string staged = dataDir() + "GameData_1.plist";
    FileUtils::StagedWrite write = FileUtils::stageWrite(staged, "x", 1);
    ASSERT_FALSE(write.temp.empty());

    returnsPromptly(
        [&] {
            ASSERT_TRUE(KeyValueStore::instance().load());
            EXPECT_EQ(FileUtils::instance().removeStaleTemporaries(), 1u);
        },
        {fifo});
    std::vector<std::string> expected = {
        "GameData_1.plist.tmp" + self + "-" + write.temp.substr(write.temp.rfind('-') + 1),
        "Photo_2.png.tmp99999999-1",
        "Photo_3.png.tmp99999999-2",
        "Photo_4.png.tmp99999999-3",
        "UserDefault.json.tmp1-7",
        "target.png"};
    EXPECT_EQ(dataFiles(), expected);
    EXPECT_TRUE(FileUtils::instance().commitWrite(write, false));
    EXPECT_EQ(readRaw("GameData_1.plist"), "x");
    for (int fd : held)
        ::close(fd);
    // Once the writers are gone, their files are stale.
    EXPECT_EQ(FileUtils::instance().removeStaleTemporaries(), 2u);
}

}  // namespace
}  // namespace lumi
