// Named constants and resource names, resolved to values for code compiled at
// run time, the virtual-key layout of "options.ini" and builtins taking names.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

extern char** g_ConstantNames;  // memory-manager strings (a null name stays null)
extern Value* g_ConstantValues;
extern int32_t g_ConstantCount;

// The number of constants the engine defines itself.
constexpr int32_t CONSTANT_BUILTIN_COUNT = 363;

void Code_Constant_Add(const char* name, const Value* value);
void Code_Constant_AddReal(const char* name, double value);
// A resource of that name gives its index; else the newest constant of that
// name its value. out is real either way; false when nothing has the name.
bool Code_Constant_Find(const char* name, Value* out);
// The newest constant whose name matches regardless of letter case, or null.
Value* Code_Constant_FindNoCase(const char* name);
bool Code_Constant_IsValidName(const char* name);
bool Code_Constant_Define(const char* name, const char* valueText);
bool Code_Constant_Prepare();
void Code_Constant_AddBuiltIns();
void Code_Constant_Free();

// Resource lookups by exact name, asked in this order before the constants.
enum ConstantLookup : int32_t {
    CONSTANT_LOOKUP_OBJECT,
    CONSTANT_LOOKUP_SPRITE,
    CONSTANT_LOOKUP_SOUND,
    CONSTANT_LOOKUP_AUDIO,
    CONSTANT_LOOKUP_BACKGROUND,
    CONSTANT_LOOKUP_PATH,
    CONSTANT_LOOKUP_FONT,
    CONSTANT_LOOKUP_TIMELINE,
    CONSTANT_LOOKUP_SCRIPT,
    CONSTANT_LOOKUP_ROOM,
    CONSTANT_LOOKUP_COUNT,
};
// Index of the resource with that name, or -1.
using ConstantLookupFn = int32_t (*)(const char* name);
// Each resource module installs its lookup; null means none of that kind
// exist. Gives back the old one. Scripts are looked up from the start.
ConstantLookupFn Code_Constant_SetLookup(ConstantLookup kind, ConstantLookupFn lookup);

// The game options' constants (name and value text each), read by
// Code_Constant_Prepare; the options reader installs this.
struct OptionConstants {
    int32_t (*count)();
    const char* (*name)(int32_t index);
    const char* (*value)(int32_t index);
};
extern OptionConstants g_OptionConstants;
// Adds the platform-services constants after the engine's own; null: none.
extern void (*g_AddPlatformConstants)();

// A top-most message box without owner window, captioned as the game window.
void ShowMessage(const char* text);
