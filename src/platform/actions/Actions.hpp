#pragma once

// Every engine action in one include.
#include "platform/actions/Action.hpp"
#include "platform/actions/ActionComposite.hpp"
#include "platform/actions/ActionEase.hpp"
#include "platform/actions/ActionInstant.hpp"
#include "platform/actions/ActionInterval.hpp"
#include "platform/actions/ActionManager.hpp"
#include "platform/actions/Animation.hpp"
