// The engine's builtin variables: registration in their fixed order and the
// getters (GV_) and setters (SV_) of the instance, global, room, view and
// input variables.
#pragma once

#include <cstdint>

#include "variable/Variable_Main.h"

// Clears the whole table, then registers the instance and global lists.
void InitBuiltInVariables();
void InitInstanceVariables();
void InitGlobalVariables();

// Gives a registered row other accessors (the physics layer fills its rows
// this way); false when no row has that name.
bool Variable_BuiltIn_Replace(const char* name, BuiltinGetter getter, BuiltinSetter setter);

// The folder of the game data file, with its trailing separator; set by the
// first call only, and logged on the general console.
void Variable_InitWorkingDirectory(const char* dataFilePath);
const char* Variable_WorkingDirectory();
// Forgets the working directory (tests reset the engine between cases).
void Variable_FreeWorkingDirectory();

// What the variables read from modules built elsewhere. Each hook has a
// stand-in default; Variable_BuiltIn_ResetHooks puts the defaults back.
struct BuiltInVariableHooks {
    // Size and origin of a sprite; false when it does not exist. Default: the sprite table.
    bool (*spriteSize)(int32_t sprite, int32_t* width, int32_t* height, int32_t* xorigin, int32_t* yorigin);
    // Mouse device 0 in room coordinates. Default: the client position unmapped.
    void (*mouseRoom)(double* x, double* y);
    // The engine's temporary folder; default "".
    const char* (*tempDirectory)();
    // The executable's folder without a trailing separator; default from /proc/self/exe.
    const char* (*programDirectory)();
    // Registers os_type, os_device, os_version, os_browser, browser_width and
    // browser_height. Default: nothing is registered.
    void (*registerOSVariables)();
};
extern BuiltInVariableHooks g_BuiltInVariableHooks;
void Variable_BuiltIn_ResetHooks();

// Shared conversions of the setters.
// The real rounded to single precision, then to an integer (halves to even).
int32_t BuiltIn_SingleToInt(double value);
// The real rounded to an integer directly (halves to even).
int32_t BuiltIn_RealToInt(double value);
