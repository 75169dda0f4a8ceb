/*
 * Sends each line to up to three places in turn: the console if the settings allow it, the trace,
 * and the host's sink if one is set. The log functions for each level all go through logAt.
 */
#include "platform/core/Log.hpp"

#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>

#include "platform/trace/Trace.hpp"

namespace lumi {

namespace {
std::atomic<bool> toStderr{true};
std::atomic<bool> verbose{false};
std::mutex stderrMutex;
std::mutex sinkMutex;
std::shared_ptr<const LogSink> sink;
// Per thread, so a sink at work on one thread does not keep another thread's lines from reaching
// it.
thread_local bool inSink = false;
}  // namespace

void setLogSink(LogSink newSink) {
    std::lock_guard lock(sinkMutex);
    sink = newSink ? std::make_shared<const LogSink>(std::move(newSink)) : nullptr;
}

void setLogToStderr(bool on) {
    toStderr = on;
}

void setVerboseLog(bool on) {
    verbose = on;
}

bool isVerboseLog() {
    return verbose;
}

void logAt(LogLevel level, std::string_view tag, std::string_view text) {
    if (toStderr && (level != LogLevel::Debug || verbose)) {
        std::lock_guard lock(stderrMutex);
        if (level == LogLevel::Debug)
            std::cerr << '[' << tag << "] " << text << '\n';
        else
            std::cerr << "lumivelle: " << text << '\n';
    }
    Trace::instance().log(tag, text,
                          level == LogLevel::Debug     ? nullptr
                          : level == LogLevel::Warning ? "warning"
                                                       : "error");
    if (inSink) return;
    // The sink is called on a copy, outside the lock: it may call setLogSink without deadlocking,
    // and a sink replaced meanwhile stays alive until its call returns.
    std::shared_ptr<const LogSink> current;
    {
        std::lock_guard lock(sinkMutex);
        current = sink;
    }
    if (!current) return;
    inSink = true;
    (*current)(level, tag, text);
    inSink = false;
}

void log(std::string_view tag, std::string_view text) {
    logAt(LogLevel::Debug, tag, text);
}

void logWarning(std::string_view tag, std::string_view text) {
    logAt(LogLevel::Warning, tag, text);
}

void logError(std::string_view tag, std::string_view text) {
    logAt(LogLevel::Error, tag, text);
}

}  // namespace lumi
