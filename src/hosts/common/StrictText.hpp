#pragma once

#include <string>

namespace lumi {

// Strict parsing of option and script words: the whole text must be a finite number, or exactly
// "true" or "false".
bool parseNumber(const std::string& text, double& value);
bool parseBool(const std::string& text, bool& value);

}  // namespace lumi
