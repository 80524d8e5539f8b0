#pragma once

#include "engine/automation/StateDump.h"

// What the state dump shows of the game: the burning time and the package from the inventory
// store, and for every entity its state machine's current state, hit points and dying flag.
kw::StateDumpHooks GameStateDumpHooks();
