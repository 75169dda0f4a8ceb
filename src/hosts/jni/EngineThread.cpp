/*
 * Runs tasks from several threads one after another on a single loop thread, with each caller
 * blocked until its task is done. The mutex guards the queue and the state flags and is released
 * while a task runs.
 */
#include "hosts/jni/EngineThread.hpp"

#include <exception>
#include <string>

#include "platform/core/Log.hpp"

namespace lumi::jni {

bool EngineThread::start(Task onStart, Task onExit) {
    std::lock_guard lock(mutex_);
    if (running_) return false;
    running_ = true;
    stopping_ = false;
    // Started with the lock held, so a task on the new thread that asks isLoopThread waits until
    // `loopId_` is set.
    thread_ = std::thread(&EngineThread::main, this, std::move(onStart), std::move(onExit));
    loopId_ = thread_.get_id();
    return true;
}

bool EngineThread::run(Task task) {
    std::future<void> done;
    {
        std::unique_lock lock(mutex_);
        if (!running_ || stopping_) return false;
        // Queueing from the loop thread would wait for itself forever. The lock goes first because
        // the task may call run again and the mutex is not recursive.
        if (std::this_thread::get_id() == loopId_) {
            lock.unlock();
            runGuarded(task);
            return true;
        }
        Queued queued{std::move(task), {}};
        done = queued.done.get_future();
        queue_.push_back(std::move(queued));
    }
    wake_.notify_one();
    done.wait();
    return true;
}

void EngineThread::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_ || stopping_) return;
        if (std::this_thread::get_id() == loopId_) {
            log("jni", "the loop thread cannot stop itself; stop it from another thread");
            return;
        }
        stopping_ = true;
    }
    wake_.notify_one();
    // Joined without the lock, which the loop needs to drain its queue.
    thread_.join();
    std::lock_guard lock(mutex_);
    running_ = false;
    stopping_ = false;
    loopId_ = {};
}

bool EngineThread::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_ && !stopping_;
}

bool EngineThread::isLoopThread() const {
    std::lock_guard lock(mutex_);
    return running_ && std::this_thread::get_id() == loopId_;
}

void EngineThread::main(Task onStart, Task onExit) {
    if (onStart) runGuarded(onStart);
    for (;;) {
        Queued next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // An empty queue here means stopping, so tasks already queued still run first.
            if (queue_.empty()) break;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        runGuarded(next.task);
        // Reached even after a task throws, since runGuarded swallows exceptions; otherwise the
        // caller would stay blocked.
        next.done.set_value();
    }
    if (onExit) runGuarded(onExit);
}

void EngineThread::runGuarded(const Task& task) {
    // An exception must not unwind into the JVM or end the loop.
    try {
        task();
    } catch (const std::exception& e) {
        log("jni", std::string("loop task failed: ") + e.what());
    } catch (...) {
        log("jni", "loop task failed");
    }
}

}  // namespace lumi::jni
