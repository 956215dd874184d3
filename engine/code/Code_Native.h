// Entry points the game's compiled functions call: builtins by bound id,
// fatal errors of array misuse, and engine-allocated strings.
#pragma once

#include <cstdint>

#include "code/Code_Error.h"

struct FunctionLinkRecord;
struct Instance;
struct Value;

// Calls builtin row id with copies of the arguments, so the builtin may change
// or release them without touching the caller's values. Arguments the row
// declares beyond argc read as real 0; argc stays the count passed. An id that
// names no row ends the process as a fatal error instead of reaching outside
// the table.
Value* VM_CallBuiltin(int32_t id, Instance* self, Instance* other, Value* result, int32_t argc, Value** args);

// Reports a fatal error and ends the process with -1; while errors are
// suppressed it only sets the pending-error flag and returns.
void VM_FatalError(const char* format, ...) KL_PRINTF(1, 2);
constexpr int32_t VM_FATAL_TEXT_LIMIT = 1023;

// New engine strings; null in gives null out. Inputs are never released.
char* VM_StrDup(const char* text);
char* VM_StrConcat(const char* a, const char* b);

// True when id is a builtin row a call can reach.
bool VM_IsCallable(int32_t id);
// Refuses the game when a function link record of the null-ended list names
// no builtin: "Error on load\nUnable to find function %s\n", or states an
// argument count the builtin's row does not have, exit code 1.
// Run once the records are bound.
void VM_RefuseUnboundFunctions(FunctionLinkRecord* const* functions);
