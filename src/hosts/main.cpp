#include <malloc.h>

#include <cstring>

#include "hosts/desktop/DesktopHost.hpp"
#include "hosts/headless/Runner.hpp"

int main(int argc, char** argv) {
    // Pictures, captures and their read-backs come and go in blocks of up to 12 MB. By default
    // glibc hands each back to the system, and the next one faults in fresh zeroed pages on the
    // loop thread (about 3 ms a block, in the very frames that enter a scene or save); kept in
    // the heap they are reused, as a phone's allocator does.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // Each thread that allocates (decoding, saving, audio, the driver's) would otherwise get an
    // arena of its own whose freed blocks only it reuses, so the process grows with them; a
    // phone's allocator keeps no such pools. Two arenas serve the loop and the workers.
    mallopt(M_ARENA_MAX, 2);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) return lumi::runHeadless(argc, argv);
    return lumi::runDesktop(argc, argv);
}
