/*
 * Collects registered reader functions and runs them when a snapshot is requested; adding a name
 * again replaces its reader.
 */
#include "platform/core/Inspection.hpp"

#include <nlohmann/json.hpp>

namespace lumi {

Inspection& Inspection::instance() {
    static Inspection inspection;
    return inspection;
}

void Inspection::add(const std::string& name, Reader reader) {
    readers_[name] = std::move(reader);
}

nlohmann::json Inspection::snapshot() const {
    // Starts as an object, so no readers gives {} and not null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, reader] : readers_)
        out[name] = reader();
    return out;
}

void Inspection::clear() {
    readers_.clear();
}

}  // namespace lumi
