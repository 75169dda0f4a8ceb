#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumi {

class Scene;

// Scene classes the game can start by name (the runner's --scene).
class SceneRegistry {
  public:
    using Factory = std::function<Scene*()>;

    static SceneRegistry& instance();

    void add(const std::string& className, Factory factory);
    // Null when no such class is registered.
    Scene* create(const std::string& className) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, Factory> factories_;
};

// Host-to-game entry points by name, so that a simulated host can call them as a real one would.
// A native may be called on any thread; it hands its work to the loop itself.
class NativeRegistry {
  public:
    using Native = std::function<void(const std::optional<std::string>& argument)>;

    static NativeRegistry& instance();

    void add(const std::string& name, Native native);
    // False when there is no native of that name.
    bool call(const std::string& name, const std::optional<std::string>& argument) const;
    bool contains(const std::string& name) const;

  private:
    std::map<std::string, Native> natives_;
};

}  // namespace lumi
