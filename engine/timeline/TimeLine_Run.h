// Running time lines: the time-line phase of a step and the dispatch of one
// moment's code.
#pragma once

#include <cstdint>

struct Instance;

// Runs moment `moment` of time line `timeLine` with (self, other), with the
// current event set to the moment; the handler's result (1 when it ran to
// its end), or 0 when nothing ran.
int32_t PerformTimeLineMoment(Instance* self, Instance* other, int32_t timeLine, int32_t moment);

// The time-line phase: moves every running instance of the current room
// along its time line and runs the moments it passes. Does nothing (and
// leaves the phase stamp alone) when no active instance runs a time line.
void Run_TimeLines();
