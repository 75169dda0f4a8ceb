#pragma once

#include <string>
#include <vector>

#include "hosts/common/StrictText.hpp"

namespace lumi {

// One line of a runner script, checked when the script is read: its command is known, it has the
// number of arguments the command takes and its numbers are numbers.
struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Reads a whole script; on the first bad line, returns false and fills `error`.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, ScriptError& error);

}  // namespace lumi
