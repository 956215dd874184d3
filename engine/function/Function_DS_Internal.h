// Helpers shared by the ds_* builtin handlers; not for use outside them.
#pragma once

#include <cstdint>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Data_Structures.h"
#include "support/Support_Data_Structures.h"

#define DS_HANDLER(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

namespace ds_detail {

// False, with "Illegal argument count" reported, when fewer arguments came.
bool HasArgs(int32_t argc, int32_t needed);
void SetReal(Value* result, double x);
// Takes a memory-manager text as the result; an empty text is stored as none.
void SetOwnedText(Value* result, char* text);
// A copy of a stored value, or the real 0 for none. Lists and maps clear the
// copy's marks; the other kinds hand values back as stored.
void SetCopy(Value* result, const Value* stored, bool clearMarks);

// The structure a handle argument names, or null with the missing-structure
// error reported.
template <typename T>
T* Arg(const DS_Table<T>& table, const Value* v) {
    T* s = table.Get(DS_RoundArg(v));
    if (s == nullptr) DS_ReportMissing();
    return s;
}

// Empties a checked handle's slot and deletes its structure.
template <typename T>
void Destroy(DS_Table<T>& table, const Value* v) {
    int64_t handle = DS_RoundArg(v);
    T* s = Arg(table, v);
    if (s == nullptr) return;
    table.slots[handle] = nullptr;
    delete s;
}

} // namespace ds_detail
