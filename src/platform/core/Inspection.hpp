#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lumi {

// Named read-outs of the game's shared state, for the runner's `globals` command. The engine does
// not know what the values mean; the game registers a function per name.
class Inspection {
  public:
    using Reader = std::function<nlohmann::json()>;

    static Inspection& instance();

    void add(const std::string& name, Reader reader);
    nlohmann::json snapshot() const;
    void clear();

  private:
    std::map<std::string, Reader> readers_;
};

}  // namespace lumi
