/*
 * Holds a sound back with a flag that a call scheduled on the scene lowers again. That call
 * captures `this`, so the object must still exist when it runs.
 */
#include "app/SoundCoolDown.hpp"

#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/Random.hpp"

using namespace lumi;

bool SoundCoolDown::play(Node* scene, const char* file) {
    return play(scene, file, seconds_);
}

bool SoundCoolDown::play(Node* scene, const char* file, float seconds) {
    if (busy_) return false;
    busy_ = true;
    scene->scheduleOnce([this](float) { busy_ = false; }, seconds, key_);
    if (file) AudioEngine::instance().playEffect(file);
    return true;
}

void PraiseVoice::praise(Node* scene, std::span<const char* const> lines) {
    // The empty check also keeps the modulo below from dividing by zero.
    if (busy() || lines.empty()) return;
    play(scene, lines[Random::instance().next32() % lines.size()]);
}
