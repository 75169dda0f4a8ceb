/*
 * Reads a particle definition from a property list and runs it as a scene node. initWithFile fills
 * the definition and loads the texture, onEnter schedules update, and update ages the living
 * particles before it emits new ones through emitParticle. draw then turns each particle into one
 * textured quad. Positions are kept in the node's own space, so living particles move along with
 * the node. Emission is worked out from the elapsed time and the number already due, which have to
 * be reset together.
 */
#include "platform/particles/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/core/Log.hpp"
#include "platform/render/RenderQueue.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/storage/PropertyList.hpp"

namespace lumi {

namespace {

constexpr uint32_t kBaseSeed = 0x5EED1u;
// Same slack as the scheduler's, so a life or duration of whole frames ends on that frame.
constexpr double kTolerance = 1e-6;

// Counts systems in the order they are created. Each seed derives from it, so creating systems in
// another order changes the random sequence each one gets.
uint32_t nextInstance = 0;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Scales a 0 to 1 channel by a byte: 0.5 with scale 255 is 127.5 and rounds to 128. Clamping first
// keeps the result within 0 to `scale`, so the cast cannot wrap.
uint8_t toByte(float unit, uint8_t scale) {
    return static_cast<uint8_t>(std::lround(clamp01(unit) * float(scale)));
}

// Reads the numbers of one definition, logging each value it has to replace.
class DefinitionReader {
  public:
    // Keeps references only, so the dictionary and the source name must outlive the reader.
    DefinitionReader(const ValueMap& dict, const std::string& source)
        : dict_(dict), source_(source) {}

    // An absent key reads as 0. Values outside [low, high] are clamped.
    float number(const char* key, float low = -ParticleDefinition::kMaxMagnitude,
                 float high = ParticleDefinition::kMaxMagnitude) const {
        auto it = dict_.find(key);
        if (it == dict_.end()) return 0;
        std::optional<double> v;
        switch (it->second.getType()) {
            case Value::Type::Boolean:
            case Value::Type::Integer:
            case Value::Type::Real:
                v = it->second.asDouble();
                break;
            case Value::Type::String:
                v = parseReal(it->second.asString());
                break;
            default:
                break;
        }
        if (!v) {
            warn(key, "is not a number, read as 0");
            return 0;
        }
        // Has to come before the range check: NaN compares false with both bounds and would pass
        // through, and an infinity would be clamped to a bound instead of read as 0.
        if (!std::isfinite(*v)) {
            warn(key, "is not finite, read as 0");
            return 0;
        }
        if (*v < low || *v > high) {
            double clamped = std::clamp(*v, double(low), double(high));
            warn(key, formatReal(*v) + " is out of range, clamped to " + formatReal(clamped));
            return float(clamped);
        }
        return float(*v);
    }

    Color4F color(const char* red, const char* green, const char* blue, const char* alpha) const {
        return {number(red), number(green), number(blue), number(alpha)};
    }

    std::string text(const char* key) const {
        auto it = dict_.find(key);
        return it == dict_.end() ? std::string() : it->second.asString();
    }

    void warn(const char* key, const std::string& what) const {
        log("particles", source_ + ": " + key + " " + what);
    }

  private:
    const ValueMap& dict_;
    const std::string& source_;
};

}  // namespace

ParticleDefinition ParticleDefinition::fromDictionary(const ValueMap& dict,
                                                      const std::string& source) {
    DefinitionReader in(dict, source);
    ParticleDefinition d;
    // The fraction is dropped, so 12.9 gives 12 particles.
    d.maxParticles = int(in.number("maxParticles", 0, kMaxParticlesCap));
    // Negative means endless. An absent key reads as 0, which ends emission at the first update
    // with nothing emitted.
    d.duration = in.number("duration");
    // An unsupported type is only logged; loading goes on with the gravity fields.
    if (int type = int(in.number("emitterType")); type != 0)
        in.warn("emitterType", std::to_string(type) + " is not supported, gravity used");
    d.sourcePositionVariance = {in.number("sourcePositionVariancex"),
                                in.number("sourcePositionVariancey")};
    d.angle = in.number("angle");
    d.angleVariance = in.number("angleVariance");
    d.speed = in.number("speed");
    d.speedVariance = in.number("speedVariance");
    d.gravity = {in.number("gravityx"), in.number("gravityy")};
    d.lifespan = in.number("particleLifespan", 0);
    d.lifespanVariance = in.number("particleLifespanVariance");
    d.startSize = in.number("startParticleSize", 0);
    d.startSizeVariance = in.number("startParticleSizeVariance");
    // The lower bound is the marker value itself, so the marker survives the range check, and
    // anything below it is clamped to it and also means "same as start".
    d.finishSize = in.number("finishParticleSize", kSameAsStart);
    d.finishSizeVariance = in.number("finishParticleSizeVariance");
    d.startColor =
        in.color("startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha");
    d.startColorVariance = in.color("startColorVarianceRed", "startColorVarianceGreen",
                                    "startColorVarianceBlue", "startColorVarianceAlpha");
    d.finishColor =
        in.color("finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha");
    d.finishColorVariance = in.color("finishColorVarianceRed", "finishColorVarianceGreen",
                                     "finishColorVarianceBlue", "finishColorVarianceAlpha");
    d.rotationStart = in.number("rotationStart");
    d.rotationStartVariance = in.number("rotationStartVariance");
    d.rotationEnd = in.number("rotationEnd");
    d.rotationEndVariance = in.number("rotationEndVariance");
    d.blendAdditive = in.number("blendAdditive") != 0;
    d.textureFileName = in.text("textureFileName");
    return d;
}

// Particles per second, chosen so that about maxParticles are alive once the system has run for
// one lifespan: 100 particles living 2 seconds give 50 per second. The check also avoids dividing
// by zero, and a rate of 0 keeps a system inactive.
double ParticleDefinition::emissionRate() const {
    if (maxParticles <= 0 || lifespan <= 0) return 0;
    return double(maxParticles) / double(lifespan);
}

// The multiplier is odd, so different instance numbers give different seeds until the 32-bit
// counter wraps.
ParticleSystem::ParticleSystem() : engine_(kBaseSeed ^ (++nextInstance * 0x9E3779B9u)) {}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    // The result is not checked: a failed load still returns a node, one that emits and draws
    // nothing.
    system->initWithFile(plistFile);
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    fileName_ = plistFile;
    // All state is cleared before reading, so a failed reload leaves an empty, inactive system and
    // not a mix of old and new.
    particles_.clear();
    texture_.reset();
    definition_ = {};
    loaded_ = false;
    active_ = false;
    elapsed_ = 0;
    emittedSoFar_ = 0;

    ValueMap dict = PropertyList::readDictionary(plistFile);
    if (dict.empty()) {
        log("particles", FileUtils::instance().isFileExist(plistFile)
                             ? "empty or unreadable particle definition: " + plistFile
                             : "missing particle definition: " + plistFile);
        return false;
    }
    definition_ = ParticleDefinition::fromDictionary(dict, plistFile);
    loaded_ = true;
    if (definition_.emissionRate() <= 0)
        log("particles", plistFile +
                             ": emits nothing (maxParticles and particleLifespan must "
                             "be positive)");

    // A missing image is reported here, once for this system; the cache reports a refused one.
    const std::string& image = definition_.textureFileName;
    if (image.empty())
        log("particles", plistFile + ": no textureFileName, draws nothing");
    else if (!FileUtils::instance().isFileExist(image))
        log("particles",
            "missing particle texture " + image + " (" + plistFile + "), draws nothing");
    else
        texture_ = RefPtr<Texture2D>(TextureCache::instance().addImage(image));

    // Independent of the texture: without an image the particles are still simulated, and
    // getParticlePositions reports them.
    active_ = definition_.emissionRate() > 0;
    return true;
}

// Ends emission only; living particles go on until their time is up.
void ParticleSystem::stopSystem() {
    active_ = false;
}

// Starts emission again from time 0. The random engine is not reseeded, so the new run differs
// from the first.
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emittedSoFar_ = 0;
    active_ = definition_.emissionRate() > 0;
}

std::vector<Vec2> ParticleSystem::getParticlePositions() const {
    std::vector<Vec2> positions;
    positions.reserve(particles_.size());
    for (const Particle& p : particles_)
        positions.push_back(p.position);
    return positions;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Here rather than once at creation: cleanup drops the update of a node that is later
    // added again.
    scheduleUpdate();
}

// Maps an engine value of 0 to -1 and 2147483648 to 0; 4294967295 rounds to 1 as a float.
float ParticleSystem::randomMinus1To1() {
    return float(double(engine_()) / 2147483648.0 - 1.0);
}

void ParticleSystem::emitParticle() {
    const ParticleDefinition& d = definition_;
    Particle p;
    // Braces evaluate left to right, so x is drawn before y. The order of the random draws decides
    // what every later particle looks like, so adding or moving one changes the whole sequence.
    p.position = {d.sourcePositionVariance.x * randomMinus1To1(),
                  d.sourcePositionVariance.y * randomMinus1To1()};
    // Degrees to radians: angle 90 with speed 100 gives a velocity of about (0, 100).
    float angle = (d.angle + d.angleVariance * randomMinus1To1()) * std::numbers::pi_v<float> / 180;
    float speed = d.speed + d.speedVariance * randomMinus1To1();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};

    float life = d.lifespan + d.lifespanVariance * randomMinus1To1();
    float startSize = std::max(0.0f, d.startSize + d.startSizeVariance * randomMinus1To1());
    // With the marker the particle keeps its own varied start size, and no random number is drawn
    // for the finish.
    float finishSize =
        d.finishSize == ParticleDefinition::kSameAsStart
            ? startSize
            : std::max(0.0f, d.finishSize + d.finishSizeVariance * randomMinus1To1());
    auto vary = [this](const Color4F& base, const Color4F& variance) {
        return Color4F{clamp01(base.r + variance.r * randomMinus1To1()),
                       clamp01(base.g + variance.g * randomMinus1To1()),
                       clamp01(base.b + variance.b * randomMinus1To1()),
                       clamp01(base.a + variance.a * randomMinus1To1())};
    };
    Color4F startColor = vary(d.startColor, d.startColorVariance);
    Color4F finishColor = vary(d.finishColor, d.finishColorVariance);
    float startRotation = d.rotationStart + d.rotationStartVariance * randomMinus1To1();
    float finishRotation = d.rotationEnd + d.rotationEndVariance * randomMinus1To1();
    // Every draw above happens even for a stillborn particle, so the sequence stays the same.
    if (life <= 0) return;

    p.timeToLive = life;
    p.size = startSize;
    // Change per second, so that the finish value is reached as life runs out: from 32 to 0 in 2
    // seconds is -16. The return above guarantees that life is positive here.
    p.deltaSize = (finishSize - startSize) / life;
    p.color = startColor;
    p.deltaColor = {(finishColor.r - startColor.r) / life, (finishColor.g - startColor.g) / life,
                    (finishColor.b - startColor.b) / life, (finishColor.a - startColor.a) / life};
    p.rotation = startRotation;
    p.deltaRotation = (finishRotation - startRotation) / life;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Age first, then emit: a particle of life L is drawn in exactly L / dt frames.
    const Vec2 gravity = definition_.gravity;
    // Ages and removes in one pass. A particle of life 1 at steps of 0.25 survives three updates
    // and goes on the fourth, when its time reaches 0.
    std::erase_if(particles_, [&](Particle& p) {
        p.timeToLive -= dt;
        if (p.timeToLive <= kTolerance) return true;
        // Velocity changes before position, so gravity already counts in the same step: from rest,
        // gravity -10 and dt 0.1 give velocity -1 and a move of -0.1.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        return false;
    });

    if (!active_) return;
    elapsed_ += dt;
    const bool endless = definition_.duration < 0;
    // Time past the duration does not count, so a long last frame emits no extra: at duration 1
    // and 50 per second the total stays 50 even if elapsed_ is 1.2.
    double emitting = endless ? elapsed_ : std::min(elapsed_, double(definition_.duration));
    // Counted from the start rather than accumulated per frame, so the total after t seconds
    // is floor(t * rate) whatever the frame lengths were.
    double due = std::floor(emitting * definition_.emissionRate() + kTolerance);
    double count = due - emittedSoFar_;
    // Set to the full amount due even when there is no room for all of it, so skipped particles
    // are not made up later. With 10 due and room for 4, the other 6 are dropped.
    emittedSoFar_ = due;
    double room = double(definition_.maxParticles) - double(particles_.size());
    for (double n = std::min(count, room); n >= 1; --n)
        emitParticle();
    // Checked after emitting, so the frame that reaches the duration still emits its share.
    if (!endless && elapsed_ + kTolerance >= definition_.duration) active_ = false;
}

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform& transform) {
    if (!texture_ || particles_.empty()) return;
    QuadCommand q;
    q.texture = texture_.get();
    q.blend = definition_.blendAdditive ? BlendMode::Additive : BlendMode::Premultiplied;
    q.globalZ = getEffectiveGlobalZOrder();
    const Color3B tint = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    // Bottom-left, bottom-right, top-left, top-right; v = 0 is the image's top row.
    constexpr Vec2 kCorners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    constexpr Vec2 kUV[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (const Particle& p : particles_) {
        float half = p.size / 2;
        float radians = p.rotation * std::numbers::pi_v<float> / 180;
        // Half the size is folded into sine and cosine, so the unit corners below come out scaled
        // as well. At 90 degrees c is about 0 and s is half, which takes the top-left corner (-1,
        // 1) to (half, half), the top right.
        float c = std::cos(radians) * half, s = std::sin(radians) * half;
        for (int i = 0; i < 4; ++i) {
            // Clockwise by the particle's rotation.
            Vec2 offset{kCorners[i].x * c + kCorners[i].y * s,
                        -kCorners[i].x * s + kCorners[i].y * c};
            Vec2 v = transform.apply(p.position + offset);
            q.vertices[i] = {v.x, v.y, kUV[i].x, kUV[i].y};
        }
        // The particle's colour is scaled by the node's displayed colour and opacity, so tinting
        // or fading the node affects particles already in flight. toByte also clamps any drift
        // left by adding the colour deltas step by step.
        q.color = {toByte(p.color.r, tint.r), toByte(p.color.g, tint.g), toByte(p.color.b, tint.b),
                   toByte(p.color.a, opacity)};
        queue.addQuad(q);
    }
}

}  // namespace lumi
