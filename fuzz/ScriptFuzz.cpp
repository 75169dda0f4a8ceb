#include <vector>

#include "FuzzSupport.hpp"
#include "hosts/headless/Script.hpp"

using namespace lumi;

// A runner script is read whole before it runs; a bad line names itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    if (!parseScript(std::string(fuzz::asText(data, size)), commands, error) && error.line < 1)
        __builtin_trap();
    return 0;
}
