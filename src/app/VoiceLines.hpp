#pragma once

#include <set>
#include <string>

// The game's spoken lines: prompts, compliments and the fragrance line. The audio engine plays
// these one at a time and to their end (a child who cannot read is guided by them alone).
const std::set<std::string>& voiceLines();
