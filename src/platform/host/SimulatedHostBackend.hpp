#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/HostBackend.hpp"

namespace lumi {

// The host where there is none (headless runs, tests, the desktop for now): answers as told and
// remembers every call. Thread-safe.
class SimulatedHostBackend : public HostBackend {
  public:
    struct Call {
        std::string className;
        std::string method;
        std::string signature;
        std::vector<HostArg> args;
        // Set for boolean methods: what was answered.
        std::optional<bool> ret;
    };

    // What a boolean method of that name answers from now on (default false).
    void setBooleanReturn(const std::string& method, bool value);
    // Whether URLs starting with the prefix are accepted; the longest matching prefix decides,
    // and a URL no prefix matches is accepted.
    void setUrlAccepted(const std::string& prefix, bool accepted);

    // Back to the defaults, with no calls recorded.
    void reset();

    std::vector<Call> calls() const;
    // Every URL asked for, accepted or not.
    std::vector<std::string> openedUrls() const;
    void clearRecords();

    bool openURL(const std::string& url) override;
    bool callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature,
                              const std::vector<HostArg>& args) override;
    std::optional<bool> callStaticBooleanMethod(const std::string& className,
                                                const std::string& method,
                                                const std::string& signature,
                                                const std::vector<HostArg>& args) override;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, bool> booleanReturns_;
    std::map<std::string, bool> urlPrefixes_;
    std::vector<Call> calls_;
    std::vector<std::string> urls_;
};

}  // namespace lumi
