#pragma once

#include "platform/core/Scene.hpp"

// A new scene of the named class, or null (with one log line) when that scene is not built.
// Scenes are registered by class name in one place above every activity (src/main).
lumi::Scene* createGameScene(const char* className);
