#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/HostBackend.hpp"
#include "platform/host/SimulatedHostBackend.hpp"

namespace lumi {

// The engine's door to the host platform: URLs and the host activity's static methods. Every call
// is traced here. Safe to call from any thread; a call in progress keeps the backend it started
// with alive even if another thread replaces it.
class Host {
  public:
    static Host& instance();

    // Null installs the built-in simulation again.
    void setBackend(std::shared_ptr<HostBackend> backend);
    std::shared_ptr<HostBackend> backend() const;
    // The built-in simulation (the default backend); it exists, and keeps its settings, whether
    // or not it is the installed backend.
    SimulatedHostBackend& simulated();

    bool openURL(const std::string& url);
    void callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature, const std::vector<HostArg>& args = {});
    // A method that could not be called answers false.
    bool callStaticBooleanMethod(const std::string& className, const std::string& method,
                                 const std::string& signature,
                                 const std::vector<HostArg>& args = {});

  private:
    Host();

    const std::shared_ptr<SimulatedHostBackend> simulated_;
    mutable std::mutex mutex_;
    std::shared_ptr<HostBackend> backend_;
};

}  // namespace lumi
