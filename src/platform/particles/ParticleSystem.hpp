#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Node.hpp"
#include "platform/core/RefCounted.hpp"
#include "platform/core/Types.hpp"
#include "platform/storage/Value.hpp"

namespace lumi {

class Texture2D;

// What a .plist definition says, after hostile values have been made safe (docs/particles.md).
struct ParticleDefinition {
    static constexpr int kMaxParticlesCap = 2000;
    // Every number is clamped to this magnitude, so positions stay finite for any lifetime.
    static constexpr float kMaxMagnitude = 1e6f;

    int maxParticles = 0;
    float duration = -1;  // negative: forever
    Vec2 sourcePositionVariance;
    float angle = 0;  // degrees, counterclockwise from +x
    float angleVariance = 0;
    float speed = 0;
    float speedVariance = 0;
    Vec2 gravity;
    float lifespan = 0;
    float lifespanVariance = 0;
    float startSize = 0;
    float startSizeVariance = 0;
    float finishSize = 0;  // kSameAsStart: each particle keeps its start size
    float finishSizeVariance = 0;
    Color4F startColor{0, 0, 0, 0};
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F finishColor{0, 0, 0, 0};
    Color4F finishColorVariance{0, 0, 0, 0};
    float rotationStart = 0;
    float rotationStartVariance = 0;
    float rotationEnd = 0;
    float rotationEndVariance = 0;
    bool blendAdditive = false;
    std::string textureFileName;

    static constexpr float kSameAsStart = -1;

    // `source` names the definition in log lines.
    static ParticleDefinition fromDictionary(const ValueMap& dict, const std::string& source);
    // Particles per second: maxParticles / lifespan, 0 when either is not positive.
    double emissionRate() const;
};

// An emitter loaded from a .plist definition. The node's origin is the emitter; live particles
// stay in the node's own space, so moving, scaling or turning the node carries them along.
// Particles advance only while the node is running, on the stage's simulated clock, and draw
// from the system's own random engine, never from the game's random source.
class ParticleSystem : public Node {
  public:
    // An empty, stopped system (one log line) when the definition is missing or unreadable.
    static ParticleSystem* create(const std::string& plistFile);
    const char* typeName() const override { return "ParticleSystem"; }

    virtual bool initWithFile(const std::string& plistFile);
    // Emission ends; live particles finish their lives.
    void stopSystem();
    // Clears every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    // Emitting: started, neither stopped nor past its duration, and able to emit at all.
    bool isActive() const { return active_; }
    const std::string& getFileName() const { return fileName_; }

    // False when the definition was missing, malformed or empty.
    bool isLoaded() const { return loaded_; }
    const ParticleDefinition& getDefinition() const { return definition_; }
    size_t getParticleCount() const { return particles_.size(); }
    int getTotalParticles() const { return definition_.maxParticles; }
    double getEmissionRate() const { return definition_.emissionRate(); }
    // Null when the definition names no usable image; the system then draws nothing.
    Texture2D* getTexture() const { return texture_.get(); }

    // Particle positions in the node's space, oldest first.
    std::vector<Vec2> getParticlePositions() const;

    void onEnter() override;
    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& transform) override;

  protected:
    ParticleSystem();

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        Color4F color;
        Color4F deltaColor;  // per second
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;
        float deltaRotation = 0;
        double timeToLive = 0;
    };

    void emitParticle();
    // Uniform in [-1, 1), from the system's own engine.
    float randomMinus1To1();

    std::string fileName_;
    ParticleDefinition definition_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    std::mt19937 engine_;
    bool loaded_ = false;
    bool active_ = false;
    double elapsed_ = 0;  // since the last start or reset
    // Emissions due since then, those dropped while full included. A double: a hostile rate
    // times a long run must not overflow an integer.
    double emittedSoFar_ = 0;
};

}  // namespace lumi
