// The prepare steps of a loaded game, in their fixed order. Each step is a
// hook of the module that owns it; a step nobody has filled has nothing to
// prepare and succeeds.
#pragma once

#include <cstdint>

enum PrepareStep : int32_t {
    PREPARE_EXTENSIONS,
    PREPARE_CONSTANTS, // the game options' constants (filled from the start)
    PREPARE_SCRIPTS,   // the scripts (filled from the start)
    PREPARE_TIMELINES,
    PREPARE_OBJECTS,
    PREPARE_ROOMS,     // asked only when the game has neither native code nor bytecode
    PREPARE_SOUNDS,
    PREPARE_STEP_COUNT,
};

using PrepareHook = bool (*)();

// Puts a module's hook in its step and gives back the one it replaces; null
// makes the step succeed with nothing to do.
PrepareHook Runner_SetPrepareHook(PrepareStep step, PrepareHook hook);

// Runs the steps in order, each announced on the general console; the first
// that fails shows its message and ends the steps with false.
bool Runner_PrepareSteps();
