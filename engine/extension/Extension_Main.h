// Extension packages: read from the container, prepared before the other
// resources (library functions defined through Support_DLL.h), reached by
// scripts by name (id + FUNCTION_ID_EXTENSION), their files' initialization
// functions run at game start and finalization functions at game end.
// Main thread only.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"

struct Value;
struct Instance;
struct CExtensionPackage;

// The chunk reader: false, with nothing kept, for a chunk that reaches
// outside the container.
bool Extension_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
// Drops the packages tagged "ZubaGames", makes the per-id tables and defines
// every library function. False stops the start-up.
bool Extension_Prepare();
// The id of the first kept package's function of that name, or -1.
int32_t Extension_FindFunction(const char* name);
// The argument count of the function of that id, or -100 when none has it.
int32_t Extension_GetArgCount(int32_t id);
// The function's name, or null; the text lives as long as the packages.
const char* Extension_GetName(int32_t id);
// The bytecode interpreter's entry: false for an id no package has, and
// for script-code functions.
bool Extension_CallExternal(int32_t id, int32_t argc, Value* args, Value* result);
// The tree interpreter's entry; false is an error.
bool Extension_Call(int32_t id, Instance* self, Instance* other, int32_t argc, Value* args, Value* result);
// Each kept file's initialization (finalization) function: a script of that
// name, else the package's function of that name; a missing one is a fatal
// error and gives false.
bool Extension_RunInitFunctions();
bool Extension_RunFinalFunctions();

// The kept package of a slot, or null (an empty or dropped slot).
const CExtensionPackage* Extension_GetPackage(int32_t index);
int32_t Extension_PackageCount();

// Registers the chunk reader and the prepare step; Free empties everything.
void Extension_Init();
void Extension_Free();
