// The builtin function table. A builtin's id is its row index; scripts and
// extension functions share the id space above the rows.
#pragma once

#include <cstdint>
#include <span>

struct Value;
struct Instance;

// Writes its result into result; anything else it does is its own business.
using BuiltinHandler = void (*)(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);

constexpr int32_t FUNCTION_NAME_SIZE = 64; // with the NUL: at most 63 characters
constexpr int32_t FUNCTION_TABLE_STEP = 500;
constexpr int32_t FUNCTION_ID_SCRIPT = 100000;
constexpr int32_t FUNCTION_ID_EXTENSION = 500000;
constexpr int32_t FUNCTION_ARGS_ANY = -1;
constexpr int32_t FUNCTION_ARGS_UNKNOWN = -100;

struct BuiltinFunction {
    char name[FUNCTION_NAME_SIZE];
    BuiltinHandler handler;
    int32_t argCount;  // FUNCTION_ARGS_ANY for any number
    int32_t callCount; // -1 at registration; counted by the tree interpreter
};

// The table: a memory-manager block of rows that only grows.
extern BuiltinFunction* Code_Function_Rows;
extern int32_t Code_Function_Count;
extern int32_t Code_Function_Capacity;

// Appends a row; a name of the same text may already be there.
void Code_Function_Add(const char* name, BuiltinHandler handler, int32_t argCount);

// A row of a group's registration table.
struct BuiltinRow {
    const char* name;
    BuiltinHandler handler;
    int32_t argCount;
};
// Appends a group's rows in their order.
void Code_Function_AddRows(std::span<const BuiltinRow> rows);
// Scripts first, then extension functions, then the first builtin row of
// that name. id is -1 when nothing matches.
bool Code_Function_Find(const char* name, int32_t* id);
// FUNCTION_ARGS_ANY for scripts, FUNCTION_ARGS_UNKNOWN for ids outside every range.
int32_t Code_Function_GetArgCount(int32_t id);
// The builtin row of id, or null when id is not a row.
BuiltinFunction* Code_Function_Get(int32_t id);
void Code_Function_Free();

// Lookups filled in by the script and extension modules; until then there
// are no scripts and no extension functions.
using ScriptFindHook = int32_t (*)(const char* name);            // script index or -1
using ExtensionFindHook = int32_t (*)(const char* name);         // extension function id or -1
using ExtensionArgCountHook = int32_t (*)(int32_t extensionId);  // count, or FUNCTION_ARGS_UNKNOWN
void Code_Function_SetScriptLookup(ScriptFindHook find);
ScriptFindHook Code_Function_ScriptLookup();
void Code_Function_SetExtensionLookup(ExtensionFindHook find, ExtensionArgCountHook argCount);
