#include "platform/particles/ParticleSystem.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi {

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    system->initWithFile(plistFile);
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    fileName_ = plistFile;
    if (!FileUtils::instance().isFileExist(plistFile)) {
        log("particles", "missing particle definition: " + plistFile);
        return false;
    }
    active_ = true;
    return true;
}

void ParticleSystem::stopSystem() { active_ = false; }
void ParticleSystem::resetSystem() { active_ = true; }

}  // namespace lumi
