/*
 * Holds the handle tables of the six structure kinds and the services they share: comparing stored
 * values, reading and writing their text forms, and destroying nested lists and maps. Destruction
 * runs as a cascade: a begin call raises the depth, marked values met on the way are queued, and
 * the outermost end call works through the queue in a loop. The queue, its read position and the
 * depth are shared by all lists and maps, so each begin needs its matching end.
 */
#include "support/Support_Data_Structures.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "code/Code_Main.h"
#include "support/Support_DS_Grid.h"
#include "support/Support_DS_List.h"
#include "support/Support_DS_Map.h"
#include "support/Support_DS_Priority.h"
#include "support/Support_DS_Stack.h"
#include "support/Support_Stream.h"

DS_Table<CDS_Stack> DS_Stacks;
DS_Table<CDS_Queue> DS_Queues;
DS_Table<CDS_List> DS_Lists;
DS_Table<CDS_Map> DS_Maps;
DS_Table<CDS_Priority> DS_Priorities;
DS_Table<CDS_Grid> DS_Grids;

constexpr double kDefaultPrecision = 0.00000001;
double DS_Precision = kDefaultPrecision;

namespace {

struct PendingDestroy {
    bool map;
    int64_t handle;
};
std::vector<PendingDestroy> g_pending;
// Entries before this index have been taken; the vector itself is emptied only once the drain is
// over.
size_t g_pendingHead = 0;
int32_t g_cascadeDepth = 0;

void DestroyNow(const PendingDestroy& p) {
    if (p.map) {
        CDS_Map* m = DS_Maps.Get(p.handle);
        if (m == nullptr || m->IsBusy()) return;
        // The slot is emptied before the delete, so a lookup of this handle during the destruction
        // finds nothing.
        DS_Maps.slots[p.handle] = nullptr;
        delete m;
    } else {
        CDS_List* l = DS_Lists.Get(p.handle);
        if (l == nullptr || l->IsBusy()) return;
        DS_Lists.slots[p.handle] = nullptr;
        delete l;
    }
}

// Handles of the nested structures; a value that is not a number names none.
int64_t MarkedHandle(double real) {
    // The negated comparison also catches NaN, which fails every less-than test. No table accepts
    // -1, so such an entry is dropped later; a real of 3.7 names handle 3.
    if (!(std::fabs(real) < 2147483648.0)) return -1;
    return static_cast<int64_t>(std::trunc(real));
}

} // namespace

void DS_SetPrecision(double precision) { DS_Precision = std::fabs(precision); }

bool DS_Exists(int64_t handle, int32_t kind) {
    switch (kind) {
    case DS_KIND_MAP: return DS_Maps.Valid(handle);
    case DS_KIND_LIST: return DS_Lists.Valid(handle);
    case DS_KIND_STACK: return DS_Stacks.Valid(handle);
    case DS_KIND_QUEUE: return DS_Queues.Valid(handle);
    case DS_KIND_GRID: return DS_Grids.Valid(handle);
    case DS_KIND_PRIORITY: return DS_Priorities.Valid(handle);
    default: return false;
    }
}

// Narrowing to float comes before the tolerance test, so at the default precision 16777217 and
// 16777216 compare as equal. A marked real does not equal VALUE_REAL, since the mark is part of
// the kind word; it falls to the mixed-kind line, where a plain real comes first.
int32_t DS_CompareValues(const Value* a, const Value* b) {
    if (a->kind == VALUE_REAL && b->kind == VALUE_REAL) {
        float fa = static_cast<float>(a->real);
        float fb = static_cast<float>(b->real);
        float d = fa - fb;
        if (DS_Precision > static_cast<double>(std::fabs(d))) return 0;
        return d < 0 ? -1 : 1;
    }
    if (a->kind != VALUE_STRING || b->kind != VALUE_STRING) return a->kind == VALUE_REAL ? -1 : 1;
    if (a->ref == nullptr || b->ref == nullptr) return 1;
    int c = std::strcmp(a->Str(), b->Str()); // strcmp compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CDS_Stack** DS_GetStackTable(int32_t* count) {
    *count = DS_Stacks.count;
    return DS_Stacks.slots;
}
CDS_Queue** DS_GetQueueTable(int32_t* count) {
    *count = DS_Queues.count;
    return DS_Queues.slots;
}
CDS_Priority** DS_GetPriorityTable(int32_t* count) {
    *count = DS_Priorities.count;
    return DS_Priorities.slots;
}
CDS_Grid** DS_GetGridTable(int32_t* count) {
    *count = DS_Grids.count;
    return DS_Grids.slots;
}

// The slot returned is still null, so the caller has to fill it before asking again, or the same
// handle is handed out twice.
int32_t DsList_NewSlot() { return DS_Lists.NewSlot(); }
int32_t DsStack_Create() { return DS_Stacks.Store(new CDS_Stack()); }
int32_t DsGrid_Create(int32_t width, int32_t height) { return DS_Grids.Store(new CDS_Grid(width, height)); }
int32_t DsMap_NewSlot() { return DS_Maps.NewSlot(); }

void DsList_Destroy(int64_t handle) {
    DS_CascadeBegin();
    DestroyNow({false, handle});
    DS_CascadeEnd();
}

void DsMap_Destroy(int64_t handle) {
    DS_CascadeBegin();
    DestroyNow({true, handle});
    DS_CascadeEnd();
}

void DS_CascadeBegin() { ++g_cascadeDepth; }

void DS_CascadeEnd() {
    // Inner operations only lower the depth. Those started by the drain below go from 2 back to 1
    // and return here, so one loop does all the draining.
    if (g_cascadeDepth > 1) {
        --g_cascadeDepth;
        return;
    }
    // Still inside the outermost operation while draining, so the structure
    // being cleared stays busy and a cycle back to it is skipped.
    while (g_pendingHead < g_pending.size()) {
        // Taken as a copy, because destroying it can append to the vector and move its storage.
        PendingDestroy p = g_pending[g_pendingHead++];
        DestroyNow(p);
    }
    g_pending.clear();
    g_pendingHead = 0;
    g_cascadeDepth = 0;
}

void DS_QueueDestroyMarked(const Value* v) {
    if ((v->kind & 0xFFFFu) != VALUE_REAL) return;
    if (v->kind & DS_MARK_MAP) {
        g_pending.push_back({true, MarkedHandle(v->real)});
    } else if (v->kind & DS_MARK_LIST) {
        g_pending.push_back({false, MarkedHandle(v->real)});
    }
}

bool DS_ReadHeaderInt(CStream* stream, int32_t* out) {
    if (stream->Remaining() < 4) return false;
    *out = stream->ReadInt();
    return true;
}

// The count comes from the text, so it is checked against the bytes left before memory is
// allocated: 40 bytes allow at most 10 values. A count of 0 succeeds with a null block.
bool DS_ReadValueBlock(CStream* stream, int32_t n, Value** out) {
    *out = nullptr;
    // Every value takes at least its 4-byte kind word.
    if (n < 0 || n > stream->Remaining() / 4) return false;
    if (n == 0) return true;
    auto* block = static_cast<Value*>(MEM_ALLOC(sizeof(Value) * static_cast<size_t>(n), true));
    for (int32_t i = 0; i < n; ++i) {
        if (!Value_ReadFromStream(&block[i], stream)) {
            DS_FreeValueBlock(block, n);
            return false;
        }
    }
    *out = block;
    return true;
}

void DS_FreeValueBlock(Value* block, int32_t n) {
    for (int32_t i = 0; block != nullptr && i < n; ++i) {
        block[i].kind &= ~DS_MARKS;
        Value_Free(&block[i]);
    }
    MEM_FREE(block);
}

char* DS_FinishText(CStream* stream) {
    char* text = stream->ToHexString();
    stream->Free();
    return text;
}

void DS_Init() { DS_Precision = kDefaultPrecision; }

namespace {

template <typename T>
void DestroyAll(DS_Table<T>& table) {
    for (int32_t i = 0; i < table.count; ++i) {
        delete table.slots[i];
        table.slots[i] = nullptr;
    }
    table.Reset();
}

} // namespace

void DS_Shutdown() {
    // Destroying a list can reach a map and the reverse, so neither table is released until both
    // loops are done. Handles already emptied by a cascade are passed over.
    for (int32_t i = 0; i < DS_Lists.count; ++i) DsList_Destroy(i);
    for (int32_t i = 0; i < DS_Maps.count; ++i) DsMap_Destroy(i);
    DS_Lists.Reset();
    DS_Maps.Reset();
    DestroyAll(DS_Stacks);
    DestroyAll(DS_Queues);
    DestroyAll(DS_Priorities);
    DestroyAll(DS_Grids);
    DS_Precision = kDefaultPrecision;
}
