/*
 * Keeps three things in step for each switch: the global flag, the stored value and the engine's
 * volume. The store is flushed on each change, so the choice does not wait for a later save.
 */
#include "app/SoundSwitches.hpp"

#include "app/Globals.hpp"
#include "app/Keys.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/storage/KeyValueStore.hpp"

using namespace lumi;

// Any value other than 0 counts as on.
void setMusicStatus(float on) {
    isMusicOn = on != 0;
    KeyValueStore::instance().setBoolForKey(keys::kIsMusicOn, isMusicOn);
    KeyValueStore::instance().flush();
    AudioEngine::instance().setBackgroundMusicVolume(isMusicOn ? 0.1f : 0.0f);
}

void setSoundStatus(float on) {
    isSoundOn = on != 0;
    KeyValueStore::instance().setBoolForKey(keys::kIsSoundOn, isSoundOn);
    KeyValueStore::instance().flush();
    AudioEngine::instance().setEffectsVolume(isSoundOn ? 1.0f : 0.0f);
}

void setSoundSwitches(bool on) {
    setMusicStatus(on ? 1 : 0);
    setSoundStatus(on ? 1 : 0);
}
