// Variables by id: the builtin variable table, reads and writes on one
// instance, the globals, the arguments of scripts, and reads and writes on a
// target (all instances, an instance id, or an object's instances).
#pragma once

#include "code/Code_Targets.h"

#include <cstdint>

#include "base/Array.h"
#include "code/Code_Main.h"
#include "code/Code_Variable.h"
#include "variable/Variable_List.h"

class IBuffer;
struct Instance;

using BuiltinGetter = bool (*)(Instance* self, int32_t index, Value* out);
using BuiltinSetter = bool (*)(Instance* self, int32_t index, Value* in);

constexpr int32_t BUILTIN_VARIABLE_MAX = 500;
// Ids below this are builtin rows; from here on they live in variable lists.
constexpr int32_t VARIABLE_ID_LIST = 10000;

struct BuiltinVariable {
    char* name; // memory-manager copy, or null
    BuiltinGetter getter;
    BuiltinSetter setter;
    uint8_t canSet; // 1 exactly when there is a setter
};

extern BuiltinVariable Variable_BuiltIns[BUILTIN_VARIABLE_MAX];
extern int32_t Variable_BuiltInCount;

// The settable flag is not consulted: a setter makes a variable settable.
void Variable_AddBuiltIn(const char* name, BuiltinGetter getter, BuiltinSetter setter, bool settable);
int32_t Variable_FindBuiltIn(const char* name);
const char* Variable_GetBuiltInName(int32_t id);

// One instance. index -1 is the whole value.
bool Variable_GetValue(Instance* self, int32_t id, int32_t index, Value* out);
bool Variable_SetValue(Instance* self, int32_t id, int32_t index, Value* in);

// Globals: one variable list, and a byte per user id saying whether the
// global was declared with globalvar.
constexpr int32_t GLOBAL_EXISTS_INITIAL = 10000;
constexpr int32_t GLOBAL_EXISTS_STEP = 1000;
extern CVariableList* Variable_Globals;
extern cARRAY_STRUCTURE<uint8_t> Variable_GlobalExists;

void Variable_Global_Init();
bool Variable_Global_Get(int32_t id, int32_t index, Value* out);
void Variable_Global_Set(int32_t id, int32_t index, Value* in);
CVariableNode* Variable_Global_Declare(int32_t id);
// Whether the id was declared with globalvar (asked on every unresolved read).
inline bool Variable_Global_Exists(int32_t id) {
    int32_t n = id - VARIABLE_ID_USER;
    return n >= 0 && n < Variable_GlobalExists.count && Variable_GlobalExists.items[n] != 0;
}
void Variable_Global_Save(IBuffer* buffer);
// False when the global list refuses its data (CVariableList::Load).
bool Variable_Global_Load(IBuffer* buffer);
// Builtin names, the globals and their existence bytes.
void Variable_Free();

// The arguments of the script being run, and the relative flag of actions.
constexpr int32_t ARGUMENT_COUNT = 16;
extern Value Argument[ARGUMENT_COUNT];
// The number of arguments of the script being run, as argument_count reads
// it: every executor sets it for a call and puts the caller's back after.
extern int32_t Argument_Count;
extern uint8_t Argument_Relative;
// Releases what the 16 argument values hold; they read as real 0 afterwards.
void VM_FreeArguments();

// Targets: -3 all instances, an instance id (100,000 and up), or an object
// index (0..99,999). Reads take the first live instance; writes go to every
// live instance. The id may name a builtin or a user variable.
bool Variable_GetBuiltInOnTarget(int32_t target, int32_t id, int32_t index, Value* out);
bool Variable_SetBuiltInOnTarget(int32_t target, int32_t id, int32_t index, Value* in);
bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t index, Value* out);
bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t index, Value* in);
// The instance a read on target takes, or null.
Instance* Variable_FindReadTarget(int32_t target);
