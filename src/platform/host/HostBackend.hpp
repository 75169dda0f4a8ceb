#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lumi {

// One argument of a host static method, matching the JNI types the game passes.
using HostArg = std::variant<std::string, int32_t, float, bool>;

nlohmann::json toJson(const HostArg& arg);
nlohmann::json toJson(const std::vector<HostArg>& args);

// The platform side of Host: the JNI bridge on a phone, a simulation elsewhere. Called from
// whichever thread called Host, possibly several at once, so implementations lock what they share.
class HostBackend {
  public:
    virtual ~HostBackend() = default;

    // Whether the platform accepted the URL.
    virtual bool openURL(const std::string& url) = 0;
    // False when the method could not be found or called (the backend logs why).
    virtual bool callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature,
                                      const std::vector<HostArg>& args) = 0;
    // Nothing when the method could not be found or called (the backend logs why).
    virtual std::optional<bool> callStaticBooleanMethod(const std::string& className,
                                                        const std::string& method,
                                                        const std::string& signature,
                                                        const std::vector<HostArg>& args) = 0;
};

}  // namespace lumi
