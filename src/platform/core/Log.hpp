#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lumi {

// Debug lines with a module tag, written to stderr and to the trace.
void log(std::string_view tag, std::string_view text);

// When false, lines still reach the trace but not stderr (tests keep their output readable).
void setLogToStderr(bool on);

template <typename... Args>
void logf(std::string_view tag, const char* format, Args... args) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, args...);
    log(tag, buffer);
}

}  // namespace lumi
