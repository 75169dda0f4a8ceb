#pragma once

#include <cstddef>
#include <span>

namespace lumi {
class Node;
}  // namespace lumi

// The busy flag of a sound: set when the sound starts and cleared by a call the scene schedules
// once under `key`, so the sound does not start again until its cool-down has passed.
class SoundCoolDown {
  public:
    constexpr SoundCoolDown(const char* key, float seconds) : key_(key), seconds_(seconds) {}

    bool busy() const { return busy_; }
    // Unless busy: plays `file` (null plays nothing) and holds for the cool-down, or `seconds`.
    // False when busy.
    bool play(lumi::Node* scene, const char* file);
    bool play(lumi::Node* scene, const char* file, float seconds);
    // Free again at once; a clearing call still pending stays pending.
    void clear() { busy_ = false; }

  private:
    const char* key_;
    float seconds_;
    bool busy_ = false;
};

// The praise voice lines of the play scenes: one line at most every 5 s.
class PraiseVoice : public SoundCoolDown {
  public:
    constexpr PraiseVoice() : SoundCoolDown("sound_true", 5.0f) {}
    // Unless busy: the line of a draw of the random source modulo the count of `lines` (a null
    // line is silence).
    void praise(lumi::Node* scene, std::span<const char* const> lines);
};

// The rub sound of a tool moving over the face or the hair: at most every 0.5 s.
class RubSound : public SoundCoolDown {
  public:
    constexpr RubSound() : SoundCoolDown("rub_Sound", 0.5f) {}
};
