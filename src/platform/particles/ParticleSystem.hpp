#pragma once

#include <string>

#include "platform/core/Node.hpp"

namespace lumi {

// An emitter loaded from a .plist definition; the node's position is the emitter's.
class ParticleSystem : public Node {
public:
    // An empty, stopped system (one log line) when the definition is missing or unreadable.
    static ParticleSystem* create(const std::string& plistFile);
    const char* typeName() const override { return "ParticleSystem"; }

    virtual bool initWithFile(const std::string& plistFile);
    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    const std::string& getFileName() const { return fileName_; }

protected:
    ParticleSystem() = default;

    std::string fileName_;
    bool active_ = false;
};

}  // namespace lumi
