#pragma once

// The two switches that turn music and sound effects on and off, stored for the next launch.
// Music plays at 0.1 when on, effects at 1.0; off is volume 0.
void setMusicStatus(float on);
void setSoundStatus(float on);
// Both at once, as the sound buttons of the title and the settings panel turn them.
void setSoundSwitches(bool on);
