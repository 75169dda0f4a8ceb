#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// Whether every picture of a popup can be loaded. A popup that would lack one (a pack without
// it, a broken file) is better not shown than shown without a way to close it. On false,
// `missing` names the first picture that failed.
bool picturesLoad(std::initializer_list<const char*> names, std::string& missing);
bool picturesLoad(const std::vector<std::string>& names, std::string& missing);
