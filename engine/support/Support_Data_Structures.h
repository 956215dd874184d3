// What every ds_* structure shares: the handle tables, the marks by which a
// stored real says it is the handle of a nested list or map, the comparison
// of stored values and its precision.
#pragma once

#include <cstdint>

#include "base/MemoryManager.h"

struct Value;
class CStream;
class CDS_Stack;
class CDS_Queue;
class CDS_List;
class CDS_Map;
class CDS_Priority;
class CDS_Grid;

// Marks in the top byte of a stored value's kind word.
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARKS = DS_MARK_LIST | DS_MARK_MAP;

// Kind numbers of ds_exists.
enum DSKind : int32_t {
    DS_KIND_MAP = 1,
    DS_KIND_LIST = 2,
    DS_KIND_STACK = 3,
    DS_KIND_QUEUE = 4,
    DS_KIND_GRID = 5,
    DS_KIND_PRIORITY = 6,
};

// One kind's handles: slot i holds the structure with handle i, or null.
// count never shrinks, so a destroyed structure leaves a slot for the next.
template <typename T>
struct DS_Table {
    int32_t capacity = 0;
    T** slots = nullptr;
    int32_t count = 0;

    bool Valid(int64_t handle) const { return handle >= 0 && handle < count && slots[handle] != nullptr; }
    T* Get(int64_t handle) const { return Valid(handle) ? slots[handle] : nullptr; }
    // The lowest free handle; a new slot is added when none is free.
    int32_t NewSlot() {
        for (int32_t i = 0; i < count; ++i) {
            if (slots[i] == nullptr) return i;
        }
        if (count >= capacity) {
            capacity = count + 16;
            MEM_SETLENGTH(&slots, sizeof(T*) * static_cast<size_t>(capacity));
        }
        slots[count] = nullptr;
        return count++;
    }
    // Takes the lowest free handle for obj.
    int32_t Store(T* obj) {
        int32_t h = NewSlot();
        slots[h] = obj;
        return h;
    }
    // Empties the table; the owner has destroyed the structures first.
    void Reset() {
        MEM_FREE(slots);
        slots = nullptr;
        capacity = 0;
        count = 0;
    }
};

extern DS_Table<CDS_Stack> DS_Stacks;
extern DS_Table<CDS_Queue> DS_Queues;
extern DS_Table<CDS_List> DS_Lists;
extern DS_Table<CDS_Map> DS_Maps;
extern DS_Table<CDS_Priority> DS_Priorities;
extern DS_Table<CDS_Grid> DS_Grids;

extern double DS_Precision; // 1e-08 at start

void DS_SetPrecision(double precision);
// True when kind is 1 to 6 and handle names a live structure of that kind.
bool DS_Exists(int64_t handle, int32_t kind);
// -1, 0 or 1: reals (within DS_Precision, in single precision) before
// strings, strings by their bytes; marks count as a kind of their own.
int32_t DS_CompareValues(const Value* a, const Value* b);

// The slot arrays the debugger link walks.
CDS_Stack** DS_GetStackTable(int32_t* count);
CDS_Queue** DS_GetQueueTable(int32_t* count);
CDS_Priority** DS_GetPriorityTable(int32_t* count);
CDS_Grid** DS_GetGridTable(int32_t* count);

int32_t DsList_NewSlot();
int32_t DsMap_NewSlot();
// A new empty stack, and a new grid of real 0 cells, in the lowest free slot.
int32_t DsStack_Create();
int32_t DsGrid_Create(int32_t width, int32_t height);
// Destroy the list or map of a handle and empty its slot, as ds_list_destroy
// and ds_map_destroy do; nested structures go with it. Nothing when the
// handle names none, or names one that is being cleared right now (a cycle
// of marked handles).
void DsList_Destroy(int64_t handle);
void DsMap_Destroy(int64_t handle);

// Destruction of nested structures is queued while a clear or destroy is
// under way and done when the outermost one ends, so a long chain of nested
// structures needs no deep recursion. Clear operations bracket their work
// with these two calls; DS_QueueDestroyMarked queues the structure a marked
// value owns.
void DS_CascadeBegin();
void DS_CascadeEnd();
void DS_QueueDestroyMarked(const Value* v);

// Pieces of the hex text forms. A header field is refused when the text ends
// inside it. A block of n values is read whole or not at all: on failure
// nothing is kept. Freeing a block drops the marks first, so it destroys no
// nested structure.
bool DS_ReadHeaderInt(CStream* stream, int32_t* out);
bool DS_ReadValueBlock(CStream* stream, int32_t n, Value** out);
void DS_FreeValueBlock(Value* block, int32_t n);
// The stream's hex text; the stream is freed.
char* DS_FinishText(CStream* stream);

// Start-up and shut-down of the tables: shutting down destroys every
// structure of every kind and empties the tables; the precision returns to
// its start value.
void DS_Init();
void DS_Shutdown();
