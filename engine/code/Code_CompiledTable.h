// The table of the game's ahead-of-time compiled functions, indexed by
// code-entry number. The game registers its table at start; tests register
// their own.
#pragma once

#include <cstdint>

struct Instance;
struct Value;

using CompiledEventFunction = void (*)(Instance* self, Instance* other);
using CompiledScriptFunction = Value* (*)(Instance* self, Instance* other, Value* result,
                                          int32_t argc, Value** args);

struct CompiledCodeEntry {
    const char* name;
    void* function; // CompiledEventFunction or CompiledScriptFunction
};

// Registers the table; null (or count 0) means the game has no native code.
void CompiledCode_SetTable(const CompiledCodeEntry* rows, int32_t count);
// True when a table is registered: code entries are then native functions.
bool CompiledCode_IsNative();
int32_t CompiledCode_Count();
// Row index, or null outside the table.
const CompiledCodeEntry* CompiledCode_Get(int32_t index);
