#include "platform/core/Log.hpp"

#include <atomic>
#include <iostream>
#include <mutex>

#include "platform/trace/Trace.hpp"

namespace lumi {

namespace {
std::atomic<bool> toStderr{true};
std::mutex stderrMutex;
}  // namespace

void setLogToStderr(bool on) {
    toStderr = on;
}

void log(std::string_view tag, std::string_view text) {
    if (toStderr) {
        std::lock_guard lock(stderrMutex);
        std::cerr << '[' << tag << "] " << text << '\n';
    }
    Trace::instance().log(tag, text);
}

}  // namespace lumi
