/*
 * Sends URL and static method calls to the installed backend and records each in the trace. The
 * backend pointer is copied under mutex_ and called without the lock, so a call may lead back into
 * Host.
 */
#include "platform/host/Host.hpp"

#include <nlohmann/json.hpp>

#include "platform/trace/Trace.hpp"

namespace lumi {

Host& Host::instance() {
    static Host* host = new Host();
    return *host;
}

// simulated_ is declared before backend_ in the class and so is initialised first, which this copy
// depends on.
Host::Host() : simulated_(std::make_shared<SimulatedHostBackend>()), backend_(simulated_) {}

void Host::setBackend(std::shared_ptr<HostBackend> backend) {
    std::lock_guard lock(mutex_);
    backend_ = backend ? std::move(backend) : simulated_;
}

SimulatedHostBackend& Host::simulated() {
    return *simulated_;
}

std::shared_ptr<HostBackend> Host::backend() const {
    std::lock_guard lock(mutex_);
    return backend_;
}

bool Host::openURL(const std::string& url) {
    bool accepted = backend()->openURL(url);
    // Traced after the call because the entry includes the answer.
    Trace::instance().url(url, accepted);
    return accepted;
}

void Host::callStaticVoidMethod(const std::string& className, const std::string& method,
                                const std::string& signature, const std::vector<HostArg>& args) {
    // Traced first: the host may call back into the game before the call returns.
    Trace::instance().host(method, signature, toJson(args), std::nullopt);
    backend()->callStaticVoidMethod(className, method, signature, args);
}

bool Host::callStaticBooleanMethod(const std::string& className, const std::string& method,
                                   const std::string& signature, const std::vector<HostArg>& args) {
    // An empty result becomes false here, so neither the caller nor the trace can tell it from a
    // real false. Entries traced during the call come before this one.
    bool ret =
        backend()->callStaticBooleanMethod(className, method, signature, args).value_or(false);
    Trace::instance().host(method, signature, toJson(args), ret);
    return ret;
}

}  // namespace lumi
