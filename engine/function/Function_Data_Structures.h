// The ds_* builtins: precision and existence, lists and maps here; stacks
// and queues, priority queues and grids in their own files.
#pragma once

#include <cstdint>

// Only pointers to Value and Instance are used here, so forward declarations are enough. A file
// that reads the fields of a Value needs its full definition as well.
struct Value;
struct Instance;

// Registrars of the kinds kept in their own files; InitDSFunctions calls
// each in its place of the registration order.
struct DSGroupRegistrars {
    // The members may be null: InitDSFunctions tests each one before calling it, so a kind can be
    // left out of the table.
    void (*stacks)();     // the 11 stack builtins
    void (*queues)();     // the 12 queue builtins
    void (*priorities)(); // the 16 priority builtins
    void (*grids)();      // the 38 grid builtins
};
// Writable, and read when InitDSFunctions runs, so a change has to be made before that call. The
// initial value consists of function addresses, so it is in place before any dynamic initialiser
// runs.
extern DSGroupRegistrars g_DSGroupRegistrars;

// Registers the whole group in its fixed order.
void InitDSFunctions();
// These four are called through g_DSGroupRegistrars. Calling one directly as well as
// InitDSFunctions would register its names twice.
void InitDSStackFunctions();
void InitDSQueueFunctions();
void InitDSPriorityFunctions();
void InitDSGridFunctions();

// Engine-side use of a queue by handle; they go through the queue builtins,
// so a handle naming no queue is reported. A negative handle does nothing.
void DsQueue_Dequeue(int32_t handle, Value* out);
// Gives 0 for a negative handle without a report, and 0 after the report for a handle that names
// no queue. A 0 therefore does not prove that an empty queue exists.
int32_t DsQueue_Size(int32_t handle);
void DsQueue_Clear(int32_t handle);

// Handle arguments: rounded to the nearest integer (ties to even), or cut
// toward zero; -1 for a value that is not a number in the 32-bit range.
int64_t DS_RoundArg(const Value* v);
// The two differ on fractions: 2.7 rounds to 3 but cuts to 2, and -0.6 rounds to -1 but cuts to 0.
// An input of -1 also returns -1, so the result alone cannot tell it from a failed conversion.
int64_t DS_CutArg(const Value* v);
// Reports "Data structure with index does not exist." (non-fatal).
void DS_ReportMissing();

// The handlers share one signature so that they can all be registered the same way. The list, map,
// stack, queue and priority handlers do not read self or other. Those that give an answer free the
// old content of result first, so it must be initialised; those without an answer leave it
// untouched.
void F_DsSetPrecision(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// Takes the handle first and the kind second, both rounded. The result is 1 or 0, and too few
// arguments give 0 with an error.
void F_DsExists(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);

// The result is the handle of the new list. DS_Lists holds the pointer from then on, and scripts
// refer to the list only by number.
void F_DsListCreate(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListDestroy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListClear(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// The destination comes first, the source second. They are looked up in that order and the first
// failure ends the call, so two bad handles give one report.
void F_DsListCopy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListSize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListEmpty(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListAdd(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// Arguments are the list, the position and the value. The position is converted here, but which
// positions are acceptable is left to CDS_List.
void F_DsListInsert(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListReplace(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListDelete(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// The result is a position, or -1 when the call is short or the list is missing.
void F_DsListFindIndex(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListFindValue(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// Flags the entry at a position as the handle of a nested list, and returns that entry, or 0 if it
// could not be marked. The mark does not show in the returned value.
void F_DsListMarkAsList(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListMarkAsMap(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListSort(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListShuffle(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsListWrite(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// The second argument must be a string. Anything else is ignored without an error, and the list
// stays as it was.
void F_DsListRead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);

// Accepts an optional first argument, the bucket count, cut toward zero so that 16.9 gives 16.
// Without it the map gets DS_MAP_DEFAULT_BUCKETS.
void F_DsMapCreate(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapDestroy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapClear(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapCopy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapSize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapEmpty(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapAdd(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// The third argument must be the handle of an existing list. If it is not, an error is reported,
// the result is 0 and the map is left unchanged.
void F_DsMapAddList(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapAddMap(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapReplace(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapReplaceList(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// Follows the checks of the add form, but stores through Replace, so the map decides what happens
// to a key that is not there.
void F_DsMapReplaceMap(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapDelete(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapExists(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapFindValue(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// The four neighbour and end searches return 0 when the map gives null, so a loop that stops on 0
// would also stop on a genuine 0.
void F_DsMapFindPrevious(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapFindNext(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapFindFirst(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapFindLast(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapWrite(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsMapRead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);

// The stack handlers find their stack by handle in DS_Stacks. The table for each kind is separate,
// so the same number can name a stack and a queue at once.
void F_DsStackCreate(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsStackDestroy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsStackClear(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsStackCopy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsStackSize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsStackEmpty(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsStackPush(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// Gives 0 when the stack has no value to return, the same as for a pushed 0. A script that stores
// zeros should ask ds_stack_empty first.
void F_DsStackPop(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsStackTop(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsStackWrite(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsStackRead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueCreate(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueDestroy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueClear(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueCopy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// DsQueue_Size calls this handler and casts the real it leaves, so the result has to remain a
// number on every path.
void F_DsQueueSize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueEmpty(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueEnqueue(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// DsQueue_Dequeue passes its out pointer here as result, so engine code sees the same defaults as
// scripts: 0 for a missing queue.
void F_DsQueueDequeue(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueHead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueTail(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueWrite(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsQueueRead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);

// Returns the handle of a new queue stored in DS_Priorities. Arguments are ignored.
void F_DsPriorityCreate(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityDestroy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityClear(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityCopy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPrioritySize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityEmpty(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// Takes the queue and two more values, which go to the queue's Add in the order the script gave
// them.
void F_DsPriorityAdd(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityChangePriority(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// The result is 0 when no priority is found, so 0 is ambiguous if the script also uses it as a
// priority.
void F_DsPriorityFindPriority(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityDeleteValue(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// The four minimum and maximum handlers run one shared routine, so a change to how a missing queue
// is handled affects all of them.
void F_DsPriorityDeleteMin(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityFindMin(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityDeleteMax(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityFindMax(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// The result is a string once the queue is found, but the number 0 if the call is short or the
// handle is bad.
void F_DsPriorityWrite(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsPriorityRead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);

// The 38 grid handlers are registered through the grids member, after all the other kinds. A new
// one needs a declaration here, a registration in InitDSGridFunctions and an update to the count
// noted at that member.
void F_DsGridCreate(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridDestroy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridCopy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridResize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridWidth(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridHeight(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridClear(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridSet(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridAdd(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridMultiply(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridSetRegion(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridAddRegion(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridMultiplyRegion(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridSetDisk(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridAddDisk(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridMultiplyDisk(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridSetGridRegion(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridAddGridRegion(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridMultiplyGridRegion(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridGet(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridGetSum(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridGetMax(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridGetMin(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridGetMean(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridGetDiskSum(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridGetDiskMax(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridGetDiskMin(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridGetDiskMean(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridValueExists(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridValueX(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridValueY(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridValueDiskExists(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridValueDiskX(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridValueDiskY(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridShuffle(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridWrite(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridRead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_DsGridSort(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
