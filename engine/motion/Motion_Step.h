// Motion over a step: friction and gravity, adding motion, and starting and
// following a path with its end actions. The run loop's motion phase calls
// Instance_ApplyFrictionGravity, then Instance_StepPath (raising the
// end-of-path event when it gives true), then moves by hspeed and vspeed.
#pragma once

#include <cstdint>

struct Instance;

// Path end actions (path_endaction).
enum PathEndAction : int32_t {
    PATH_END_STOP = 0,
    PATH_END_RESTART = 1,
    PATH_END_CONTINUE = 2,
    PATH_END_REVERSE = 3,
};

// hspeed += cos(d) * amount, vspeed -= sin(d) * amount, then direction and
// speed follow.
void Instance_AddMotion(Instance* inst, float direction, float amount);
// Friction, then gravity; once a step before the path step.
void Instance_ApplyFrictionGravity(Instance* inst);
// A negative index ends the path; a missing or empty path, or a negative
// scale, leaves path_index -1.
void Instance_StartPath(Instance* inst, int32_t path, float speed, float scale, float orientation, bool relative,
                        int32_t endAction);
// One step along the path; true when an end was reached with a non-zero
// path speed.
bool Instance_StepPath(Instance* inst);

