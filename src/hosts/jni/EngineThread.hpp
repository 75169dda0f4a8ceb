#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace lumi::jni {

// The library's loop thread. The game's start-up, its frames and every look at its state run
// here, so the game keeps the one thread it was written for whichever Java thread drives it.
class EngineThread {
  public:
    using Task = std::function<void()>;

    // Starts the thread; `onStart` runs first on it and `onExit` last. False when it runs already.
    bool start(Task onStart, Task onExit);
    // Runs `task` on the loop thread and waits until it is done; on the loop thread itself it runs
    // at once. False when the thread is not running. An exception the task throws is logged.
    bool run(Task task);
    // Runs the tasks still queued, then `onExit`, and joins. Not from the loop thread itself.
    void stop();

    bool isRunning() const;
    bool isLoopThread() const;

  private:
    struct Queued {
        Task task;
        std::promise<void> done;
    };

    void main(Task onStart, Task onExit);
    static void runGuarded(const Task& task);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread::id loopId_;
    std::thread thread_;
};

}  // namespace lumi::jni
