#pragma once

#include "platform/core/Scene.hpp"

// Every scene class of the game, by name: for the runner's --scene and for the choosers.
void registerGameScenes();

// A new scene of the named class, or null (with one log line) when that scene is not built.
lumi::Scene* createGameScene(const char* className);
