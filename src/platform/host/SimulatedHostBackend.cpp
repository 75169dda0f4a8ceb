/*
 * Answers host calls from two tables set beforehand, one for boolean methods and one for URL
 * prefixes, and appends each call or URL to a list that can be read back. One mutex guards tables
 * and lists, and the readers return copies, so a caller can go through them while other threads
 * keep calling.
 */
#include "platform/host/SimulatedHostBackend.hpp"

namespace lumi {

void SimulatedHostBackend::setBooleanReturn(const std::string& method, bool value) {
    std::lock_guard lock(mutex_);
    booleanReturns_[method] = value;
}

void SimulatedHostBackend::setUrlAccepted(const std::string& prefix, bool accepted) {
    std::lock_guard lock(mutex_);
    urlPrefixes_[prefix] = accepted;
}

void SimulatedHostBackend::reset() {
    std::lock_guard lock(mutex_);
    booleanReturns_.clear();
    urlPrefixes_.clear();
    calls_.clear();
    urls_.clear();
}

std::vector<SimulatedHostBackend::Call> SimulatedHostBackend::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> SimulatedHostBackend::openedUrls() const {
    std::lock_guard lock(mutex_);
    return urls_;
}

// Unlike reset(), this keeps the configured answers.
void SimulatedHostBackend::clearRecords() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    urls_.clear();
}

bool SimulatedHostBackend::openURL(const std::string& url) {
    std::lock_guard lock(mutex_);
    urls_.push_back(url);
    bool accepted = true;
    size_t longest = 0;
    // With "http" refused and "https" accepted, a URL starting with https matches both, and the
    // longer prefix accepts it. The >= lets an empty prefix, of length 0, count as a match too.
    for (const auto& [prefix, value] : urlPrefixes_) {
        if (url.starts_with(prefix) && prefix.size() >= longest) {
            longest = prefix.size();
            accepted = value;
        }
    }
    return accepted;
}

bool SimulatedHostBackend::callStaticVoidMethod(const std::string& className,
                                                const std::string& method,
                                                const std::string& signature,
                                                const std::vector<HostArg>& args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({className, method, signature, args, std::nullopt});
    return true;
}

std::optional<bool> SimulatedHostBackend::callStaticBooleanMethod(
    const std::string& className, const std::string& method, const std::string& signature,
    const std::vector<HostArg>& args) {
    std::lock_guard lock(mutex_);
    // Looked up by method name alone, so classes with a method of the same name share the answer.
    auto it = booleanReturns_.find(method);
    bool ret = it != booleanReturns_.end() && it->second;
    calls_.push_back({className, method, signature, args, ret});
    return ret;
}

}  // namespace lumi
