#pragma once

#include <cstddef>

namespace lumi {

// Asks for the heap's free pages to go back to the system, on a thread of its own so that the
// loop never waits for it. Scenes and purges free tens of megabytes at once that an allocator
// would otherwise keep for the life of the process. Does nothing where the C library has no such
// call.
void releaseFreeMemory();
// Ends that thread (the process is ending).
void stopReleasingMemory();
// How many releases have run to their end (tests).
size_t releasedMemoryCount();
// The process's resident memory in bytes, or 0 where it cannot be read.
size_t residentMemoryBytes();

}  // namespace lumi
