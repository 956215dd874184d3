// The ds_* builtins: precision and existence, lists and maps here; stacks,
// queues, priority queues and grids register through their own modules.
#pragma once

#include <cstdint>

struct Value;
struct Instance;

// Registrars of the kinds kept in their own modules; InitDSFunctions calls
// each in its place of the registration order when its module has set it.
struct DSGroupRegistrars {
    void (*stacks)();     // the 11 stack builtins
    void (*queues)();     // the 12 queue builtins
    void (*priorities)(); // the 16 priority builtins
    void (*grids)();      // the 38 grid builtins
};
extern DSGroupRegistrars g_DSGroupRegistrars;

// Registers the whole group in its fixed order.
void InitDSFunctions();

// Handle arguments: rounded to the nearest integer (ties to even), or cut
// toward zero; -1 for a value that is not a number in the 32-bit range.
int64_t DS_RoundArg(const Value* v);
int64_t DS_CutArg(const Value* v);
// Reports "Data structure with index does not exist." (non-fatal).
void DS_ReportMissing();

void F_DsSetPrecision(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsExists(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);

void F_DsListCreate(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListDestroy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListClear(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListCopy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListSize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListEmpty(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListAdd(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListInsert(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListReplace(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListDelete(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListFindIndex(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListFindValue(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListMarkAsList(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListMarkAsMap(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListSort(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListShuffle(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListWrite(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListRead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);

void F_DsMapCreate(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapDestroy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapClear(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapCopy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapSize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapEmpty(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapAdd(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapAddList(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapAddMap(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapReplace(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapReplaceList(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapReplaceMap(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapDelete(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapExists(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapFindValue(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapFindPrevious(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapFindNext(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapFindFirst(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapFindLast(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapWrite(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapRead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
