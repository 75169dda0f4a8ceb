/*
 * Returns free heap memory to the system on a background thread where glibc is used, and reads the
 * process's resident size. A request sets a flag and wakes the worker, which trims and then counts
 * the pass; elsewhere a request does nothing.
 */
#include "platform/core/Memory.hpp"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumi {

namespace {

class Releaser {
  public:
    static Releaser& instance() {
        // Never destroyed: the thread may still wait on it while the process exits.
        static Releaser* releaser = new Releaser();
        return *releaser;
    }

    void request() {
#if defined(__GLIBC__)
        static const bool stopAtExit = [] {
            // Registered at the first request, so the worker is joined before the process finishes
            // exiting.
            std::atexit([] { Releaser::instance().stop(); });
            return true;
        }();
        (void)stopAtExit;
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // A flag, not a count: requests that arrive before the worker wakes merge into one trim.
        wanted_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
        wake_.notify_one();
#endif
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        // Joined without the mutex, which the worker needs to wake and see stopping_.
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        // Lets a later request start a new thread.
        stopping_ = false;
    }

    size_t done() const {
        return done_.load();
    }

  private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return wanted_ || stopping_; });
            if (stopping_) return;
            wanted_ = false;
            // Trimming can take a while, so it runs unlocked and request does not wait for it.
            lock.unlock();
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
            done_.fetch_add(1);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool wanted_ = false;
    bool stopping_ = false;
    std::atomic<size_t> done_{0};
};

}  // namespace

void releaseFreeMemory() {
    Releaser::instance().request();
}

void stopReleasingMemory() {
    Releaser::instance().stop();
}

size_t releasedMemoryCount() {
    return Releaser::instance().done();
}

size_t residentMemoryBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long size = 0, resident = 0;
    // Both figures are in pages: 1000 resident pages of 4096 bytes give 4096000.
    int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2) return 0;
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

}  // namespace lumi
