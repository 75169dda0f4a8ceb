#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace lumi {

// Every line reaches the trace. The console shows warnings and errors, written for whoever sits
// at the machine; debug lines reach it only when the log is verbose.
enum class LogLevel { Debug, Warning, Error };

// A debug line with a module tag.
void log(std::string_view tag, std::string_view text);
// Something the player or a parent may notice (no sound, a missing picture), in plain words.
void logWarning(std::string_view tag, std::string_view text);
// Something that stops part of the game from working.
void logError(std::string_view tag, std::string_view text);
void logAt(LogLevel level, std::string_view tag, std::string_view text);

// Debug lines on the console too (--verbose).
void setVerboseLog(bool on);
bool isVerboseLog();
// A host's own log (a phone's system log) gets every line as well, from the thread that wrote
// it; null removes it. Lines the sink itself writes while it runs reach only the console and the
// trace, so a sink that logs its own failures cannot loop.
using LogSink = std::function<void(LogLevel level, std::string_view tag, std::string_view text)>;
void setLogSink(LogSink sink);

// When false, nothing reaches the console; lines still reach the trace (tests keep their
// output readable).
void setLogToStderr(bool on);

template <typename... Args>
void logf(std::string_view tag, const char* format, Args... args) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, args...);
    log(tag, buffer);
}

}  // namespace lumi
