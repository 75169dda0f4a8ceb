#pragma once

#include <functional>

namespace lumi {

// Writes made durable together: while a batch is open on a thread, stores only note their
// flushes, and the commit hooks write them once when the outermost batch closes. The loop makes
// every frame one batch, closed after its end-of-frame work; a host opens one around the launch.
class WriteBatch {
  public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Writes the flushes a batch noted (run on the thread that closes it).
    static void addCommitHook(std::function<void()> hook);
    static bool isOpen();
};

}  // namespace lumi
