// The miscellaneous builtin group: events run from script code, variables
// read and written by name, debug messages, the program's priority, the
// window title, the clipboard and window handle, and the dates.
#pragma once

#include <cstdint>

// The bit of the runner's debug overlay flags that shows the profiler overlay.
constexpr uint32_t DEBUG_OVERLAY_VISIBLE = 2;

// The physics layer's consistency checks report here (condition holds, its
// text); by default nothing happens.
using PhysicsCheckHook = void (*)(bool holds, const char16_t* condition);
extern PhysicsCheckHook g_PhysicsCheckHook;
// Debug mode: failed checks become non-fatal run-time errors.
void Debug_EnableErrorHook();
void Debug_CheckHook(bool holds, const char16_t* condition);

// The nice value of the calling thread for a set_program_priority level:
// the process class and the thread priority the level names, combined.
int32_t Misc_PriorityNice(int32_t priority);

// Registers the group's builtins in their fixed order.
void InitMiscFunctions();
