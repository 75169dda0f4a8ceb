#include <cstring>

#include "hosts/desktop/DesktopHost.hpp"
#include "hosts/headless/Runner.hpp"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) return lumi::runHeadless(argc, argv);
    return lumi::runDesktop(argc, argv);
}
