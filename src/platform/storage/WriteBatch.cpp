/*
 * Counts the batches open on each thread and, when a thread's outermost one closes, runs the
 * commit hooks in the order they were added.
 */
#include "platform/storage/WriteBatch.hpp"

#include <vector>

namespace lumi {

namespace {
thread_local int openBatches = 0;

std::vector<std::function<void()>>& commitHooks() {
    // Allocated once and not deleted, so the list outlives static destruction.
    static auto* hooks = new std::vector<std::function<void()>>();
    return *hooks;
}
}  // namespace

WriteBatch::WriteBatch() {
    ++openBatches;
}

WriteBatch::~WriteBatch() {
    if (--openBatches > 0) return;
    for (auto& hook : commitHooks())
        hook();
}

void WriteBatch::addCommitHook(std::function<void()> hook) {
    commitHooks().push_back(std::move(hook));
}

bool WriteBatch::isOpen() {
    return openBatches > 0;
}

}  // namespace lumi
