// What every file of the game's code includes: the kit, the game's state,
// the builtins it calls, the resources it names and its scripts.
#pragma once

#include <string>

#include "GameBuiltins.h"
#include "GameResources.h"
#include "GameScripts.h"
#include "GameState.h"
