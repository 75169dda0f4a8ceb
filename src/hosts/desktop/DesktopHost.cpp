#include "hosts/desktop/DesktopHost.hpp"

#include <cstdio>

namespace lumi {

int runDesktop(int, char**) {
    std::fprintf(stderr, "lumivelle: the window host is not built yet; use --headless\n");
    return 1;
}

}  // namespace lumi
