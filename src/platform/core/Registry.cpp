/*
 * Two process-wide tables map names to callables: one builds scenes, the other runs host-to-game
 * entry points. Entries must be added before they are looked up; an unknown name yields null or
 * false and calls nothing.
 */
#include "platform/core/Registry.hpp"

namespace lumi {

SceneRegistry& SceneRegistry::instance() {
    static SceneRegistry registry;
    return registry;
}

void SceneRegistry::add(const std::string& className, Factory factory) {
    // Adding a name again replaces its earlier factory.
    factories_[className] = std::move(factory);
}

Scene* SceneRegistry::create(const std::string& className) const {
    auto it = factories_.find(className);
    return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    // std::map iterates in key order, so the names come out sorted, whatever the order of
    // registration.
    for (const auto& [name, factory] : factories_)
        out.push_back(name);
    return out;
}

NativeRegistry& NativeRegistry::instance() {
    static NativeRegistry registry;
    return registry;
}

void NativeRegistry::add(const std::string& name, Native native) {
    natives_[name] = std::move(native);
}

bool NativeRegistry::call(const std::string& name,
                          const std::optional<std::string>& argument) const {
    auto it = natives_.find(name);
    if (it == natives_.end()) return false;
    it->second(argument);
    return true;
}

bool NativeRegistry::contains(const std::string& name) const {
    return natives_.contains(name);
}

}  // namespace lumi
