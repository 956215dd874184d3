/*
 * Script handlers that create, edit, search and serialise lists and maps by numeric handle, plus
 * the value helpers that the stack, queue and priority handlers share. A typical handler checks
 * its argument count, turns the first argument into a handle, fetches the structure from DS_Lists
 * or DS_Maps, and answers through SetReal, SetCopy or SetOwnedText. Where a handler has both an
 * answer and checks, it writes a default first, so an early return still leaves a defined result.
 * InitDSFunctions registers the handlers by name and calls the registrars of the other kinds at
 * their places in the order.
 */
#include "function/Function_Data_Structures.h"

#include <cmath>
#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "support/Support_DS_List.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"
#include "function/Function_DS_Internal.h"

// The values are matched to the members by position: stacks, queues, priorities, grids. All four
// have the same type, so swapping two would still compile and would change the registration order.
DSGroupRegistrars g_DSGroupRegistrars = {InitDSStackFunctions, InitDSQueueFunctions, InitDSPriorityFunctions,
                                         InitDSGridFunctions};

using namespace ds_detail;

namespace {

// Shared conversion for handles, positions and other whole-number arguments. With cut, 2.7 gives
// 2; without it, 2.7 gives 3, and the ties 2.5 and 3.5 give 2 and 4 in the default rounding mode.
int64_t ToHandle(const Value* v, bool cut) {
    // Text is not converted: the string "3" gives -1 and so never names structure 3.
    if (v->Kind() != VALUE_REAL) return -1;
    double x = cut ? std::trunc(v->real) : std::nearbyint(v->real);
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    // It must come before the cast, which is undefined for a double that does not fit. Testing
    // after rounding lets 2147483647.4 through as 2147483647.
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return -1;
    return static_cast<int64_t>(x);
}

// Looks up a list and reports a missing one, so callers only need to return on null. The cut flag
// exists for ds_list_find_index, the one caller that truncates its handle.
CDS_List* ListArg(const Value* v, bool cut = false) {
    CDS_List* list = DS_Lists.Get(ToHandle(v, cut));
    if (list == nullptr) DS_ReportMissing();
    return list;
}

CDS_Map* MapArg(const Value* v) {
    CDS_Map* map = DS_Maps.Get(ToHandle(v, false));
    if (map == nullptr) DS_ReportMissing();
    return map;
}

// The destroys name no error for a slot that is already empty, only for a
// handle no structure ever had.
template <typename T>
bool DestroyableHandle(const DS_Table<T>& table, const Value* v, int64_t* handle) {
    *handle = ToHandle(v, false);
    // The bounds test has to come before the slot is read. With a count of 4, handle 4 or -1 is
    // reported, while an empty slot 2 passes here and only makes the function return false.
    if (*handle < 0 || *handle >= table.count) {
        DS_ReportMissing();
        return false;
    }
    return table.slots[*handle] != nullptr;
}

// Common body of the two mark builtins. Marking changes the stored entry, and the script gets that
// entry back without its mark bits, or 0 if Mark refuses the position.
void ListMark(Value* result, int32_t argc, Value* args, uint32_t mark) {
    SetReal(result, 0);
    if (!HasArgs(argc, 2)) return;
    CDS_List* list = ListArg(&args[0]);
    if (list == nullptr) return;
    int64_t position = DS_RoundArg(&args[1]);
    if (list->Mark(position, mark)) SetCopy(result, list->Get(position), true);
}

// The map builtins that store a nested list or map: the value must be an
// unmarked real naming an existing structure of the kind.
void MapStoreMarked(Value* result, int32_t argc, Value* args, bool isMap, bool replace) {
    SetReal(result, 0);
    if (!HasArgs(argc, 3)) return;
    CDS_Map* map = MapArg(&args[0]);
    if (map == nullptr) return;
    // Works on a local copy, so the new kind and the cleared ref do not alter the caller's
    // argument.
    Value value = args[2];
    // The raw kind is compared, so a value that carries mark bits is refused. The handle is cut
    // for the check: 3.7 is tested as structure 3.
    bool named = value.kind == VALUE_REAL &&
                 (isMap ? DS_Maps.Valid(DS_CutArg(&value)) : DS_Lists.Valid(DS_CutArg(&value)));
    if (!named) {
        Code_Error_Report(isMap ? "Invalid map index for value" : "Invalid list index for value", false);
        return;
    }
    // The mark in the kind is what tells this entry from an ordinary number once it is in the map.
    value.kind = isMap ? DS_MARK_MAP : DS_MARK_LIST;
    value.ref = nullptr;
    // The map's own answer decides the result: 1 if the value was stored, 0 if Add or Replace
    // declined.
    bool done = replace ? map->Replace(&args[1], &value) : map->Add(&args[1], &value);
    SetReal(result, done ? 1 : 0);
}

} // namespace

int64_t DS_RoundArg(const Value* v) { return ToHandle(v, false); }
int64_t DS_CutArg(const Value* v) { return ToHandle(v, true); }

void DS_ReportMissing() { Code_Error_Report("Data structure with index does not exist.", false); }

namespace ds_detail {

// The error is non-fatal, so callers must return on false themselves before touching args[needed -
// 1].
bool HasArgs(int32_t argc, int32_t needed) {
    if (argc >= needed) return true;
    Code_Error_Report("Illegal argument count", false);
    return false;
}

void SetReal(Value* result, double x) {
    // Frees first, since overwriting ref would lose any text that the result still held. Clearing
    // ref afterwards keeps a later free from seeing the old pointer.
    Value_Free(result);
    result->kind = VALUE_REAL;
    result->ref = nullptr;
    result->real = x;
}

// Takes ownership of text, which must come from the memory manager because it may be released with
// MEM_FREE here. The caller must not use the pointer afterwards.
void SetOwnedText(Value* result, char* text) {
    Value_Free(result);
    result->kind = VALUE_STRING;
    result->real = 0;
    // A string without characters is kept as a null ref, so its one-byte buffer is released now.
    // Code that reads such a Value has to allow for the null.
    if (text != nullptr && text[0] == '\0') {
        MEM_FREE(text);
        text = nullptr;
    }
    result->ref = text;
}

// Copies a stored value out to a script. The stored pointer must not be the result itself, because
// the result is freed before the copy is taken.
void SetCopy(Value* result, const Value* stored, bool clearMarks) {
    // Lets callers pass a failed search straight in: null becomes the number 0.
    if (stored == nullptr) {
        SetReal(result, 0);
        return;
    }
    Value_Free(result);
    Value_Copy(result, stored);
    // Drops the top eight bits of the kind, so 0x12000001 would become 0x00000001. Only the copy
    // changes, and the stored entry keeps its mark.
    if (clearMarks) result->kind &= ~0xFF000000u;
}

} // namespace ds_detail

DS_HANDLER(F_DsSetPrecision) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    DS_SetPrecision(args[0].real);
}

DS_HANDLER(F_DsExists) {
    SetReal(result, 0);
    if (!HasArgs(argc, 2)) return;
    int64_t kind = DS_RoundArg(&args[1]);
    // The narrowing cast loses nothing, as DS_RoundArg returns -1 or a number within 32 bits.
    SetReal(result, DS_Exists(DS_RoundArg(&args[0]), static_cast<int32_t>(kind)) ? 1 : 0);
}

// ---- lists

DS_HANDLER(F_DsListCreate) {
    (void)argc;
    (void)args;
    SetReal(result, DS_Lists.Store(new CDS_List()));
}

DS_HANDLER(F_DsListDestroy) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    int64_t handle;
    // The pointer is not fetched here; DsList_Destroy works from the checked handle.
    if (DestroyableHandle(DS_Lists, &args[0], &handle)) DsList_Destroy(handle);
}

DS_HANDLER(F_DsListClear) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(&args[0])) list->Clear();
}

DS_HANDLER(F_DsListCopy) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_List* dst = ListArg(&args[0]);
    if (dst == nullptr) return;
    CDS_List* src = ListArg(&args[1]);
    if (src == nullptr) return;
    dst->Copy(src);
}

DS_HANDLER(F_DsListSize) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(&args[0])) SetReal(result, list->Size());
}

DS_HANDLER(F_DsListEmpty) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(&args[0])) SetReal(result, list->Empty() ? 1 : 0);
}

DS_HANDLER(F_DsListAdd) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    if (CDS_List* list = ListArg(&args[0])) list->Add(&args[1]);
}

DS_HANDLER(F_DsListInsert) {
    (void)result;
    if (!HasArgs(argc, 3)) return;
    // The position is rounded like a handle, so 1.6 means 2, and a position that is not a number
    // arrives as -1.
    if (CDS_List* list = ListArg(&args[0])) list->Insert(DS_RoundArg(&args[1]), &args[2]);
}

DS_HANDLER(F_DsListReplace) {
    (void)result;
    if (!HasArgs(argc, 3)) return;
    if (CDS_List* list = ListArg(&args[0])) list->Replace(DS_RoundArg(&args[1]), &args[2]);
}

DS_HANDLER(F_DsListDelete) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    if (CDS_List* list = ListArg(&args[0])) list->Delete(DS_RoundArg(&args[1]));
}

DS_HANDLER(F_DsListFindIndex) {
    // The default is -1 and not 0, because 0 is a valid position.
    SetReal(result, -1);
    if (!HasArgs(argc, 2)) return;
    // The handle is cut here but rounded in the other list builtins: 2.7 means list 2 in this call
    // and list 3 elsewhere.
    if (CDS_List* list = ListArg(&args[0], true)) SetReal(result, list->FindIndex(&args[1]));
}

DS_HANDLER(F_DsListFindValue) {
    SetReal(result, 0);
    if (!HasArgs(argc, 2)) return;
    // Marks are cleared, so a nested list or map comes out without the bits that flag it.
    if (CDS_List* list = ListArg(&args[0])) SetCopy(result, list->Get(DS_RoundArg(&args[1])), true);
}

DS_HANDLER(F_DsListMarkAsList) { ListMark(result, argc, args, DS_MARK_LIST); }
DS_HANDLER(F_DsListMarkAsMap) { ListMark(result, argc, args, DS_MARK_MAP); }

DS_HANDLER(F_DsListSort) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    // Any number from 0.5 up counts as true, so 0.5 passes true and 0.4 passes false.
    if (CDS_List* list = ListArg(&args[0])) list->Sort(args[1].real >= 0.5);
}

DS_HANDLER(F_DsListShuffle) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(&args[0])) list->Shuffle();
}

DS_HANDLER(F_DsListWrite) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(&args[0])) SetOwnedText(result, list->WriteToString());
}

DS_HANDLER(F_DsListRead) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_List* list = ListArg(&args[0]);
    if (list != nullptr && args[1].kind == VALUE_STRING) list->ReadFromString(args[1].Str());
}

// ---- maps

DS_HANDLER(F_DsMapCreate) {
    int32_t buckets = DS_MAP_DEFAULT_BUCKETS;
    // The bucket count is optional, so this handler tests argc itself and does not call HasArgs,
    // which would report an error.
    if (argc >= 1) {
        int64_t n = DS_CutArg(&args[0]);
        buckets = static_cast<int32_t>(n);
    }
    SetReal(result, DS_Maps.Store(new CDS_Map(buckets)));
}

DS_HANDLER(F_DsMapDestroy) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    int64_t handle;
    if (DestroyableHandle(DS_Maps, &args[0], &handle)) DsMap_Destroy(handle);
}

DS_HANDLER(F_DsMapClear) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(&args[0])) map->Clear();
}

DS_HANDLER(F_DsMapCopy) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_Map* dst = MapArg(&args[0]);
    if (dst == nullptr) return;
    CDS_Map* src = MapArg(&args[1]);
    if (src == nullptr) return;
    dst->Copy(src);
}

DS_HANDLER(F_DsMapSize) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(&args[0])) SetReal(result, map->Size());
}

DS_HANDLER(F_DsMapEmpty) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(&args[0])) SetReal(result, map->Empty() ? 1 : 0);
}

DS_HANDLER(F_DsMapAdd) {
    SetReal(result, 0);
    if (!HasArgs(argc, 3)) return;
    // 1 or 0 follows the answer from Add, while a short call or a missing map also leaves 0.
    if (CDS_Map* map = MapArg(&args[0])) SetReal(result, map->Add(&args[1], &args[2]) ? 1 : 0);
}

// The flags are isMap, then replace. The four nested builtins cover the four combinations.
DS_HANDLER(F_DsMapAddList) { MapStoreMarked(result, argc, args, false, false); }
DS_HANDLER(F_DsMapAddMap) { MapStoreMarked(result, argc, args, true, false); }

DS_HANDLER(F_DsMapReplace) {
    SetReal(result, 0);
    if (!HasArgs(argc, 3)) return;
    if (CDS_Map* map = MapArg(&args[0])) SetReal(result, map->Replace(&args[1], &args[2]) ? 1 : 0);
}

DS_HANDLER(F_DsMapReplaceList) { MapStoreMarked(result, argc, args, false, true); }
DS_HANDLER(F_DsMapReplaceMap) { MapStoreMarked(result, argc, args, true, true); }

DS_HANDLER(F_DsMapDelete) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    if (CDS_Map* map = MapArg(&args[0])) map->Delete(&args[1]);
}

DS_HANDLER(F_DsMapExists) {
    SetReal(result, 0);
    if (!HasArgs(argc, 2)) return;
    if (CDS_Map* map = MapArg(&args[0])) SetReal(result, map->Exists(&args[1]) ? 1 : 0);
}

DS_HANDLER(F_DsMapFindValue) {
    SetReal(result, 0);
    if (!HasArgs(argc, 2)) return;
    // A null from Find becomes 0, so a missing key and a stored 0 look alike; ds_map_exists
    // separates them.
    if (CDS_Map* map = MapArg(&args[0])) SetCopy(result, map->Find(&args[1]), true);
}

DS_HANDLER(F_DsMapFindPrevious) {
    SetReal(result, 0);
    if (!HasArgs(argc, 2)) return;
    if (CDS_Map* map = MapArg(&args[0])) SetCopy(result, map->FindPrevious(&args[1]), true);
}

DS_HANDLER(F_DsMapFindNext) {
    SetReal(result, 0);
    if (!HasArgs(argc, 2)) return;
    if (CDS_Map* map = MapArg(&args[0])) SetCopy(result, map->FindNext(&args[1]), true);
}

DS_HANDLER(F_DsMapFindFirst) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(&args[0])) SetCopy(result, map->FindFirst(), true);
}

DS_HANDLER(F_DsMapFindLast) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(&args[0])) SetCopy(result, map->FindLast(), true);
}

DS_HANDLER(F_DsMapWrite) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(&args[0])) SetOwnedText(result, map->WriteToString());
}

DS_HANDLER(F_DsMapRead) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_Map* map = MapArg(&args[0]);
    // ref is tested because a string Value may carry a null ref, as SetOwnedText produces.
    if (map != nullptr && args[1].kind == VALUE_STRING) map->ReadFromString(args[1].ref ? args[1].Str() : "");
}

// Registers in a fixed sequence: 2 general builtins, 11 for stacks, 12 for queues, 18 for lists,
// 21 for maps, 16 for priorities, then the grids. Inserting a line moves everything after it.
void InitDSFunctions() {
    Code_Function_Add("ds_set_precision", F_DsSetPrecision, 1);
    Code_Function_Add("ds_exists", F_DsExists, 2);
    // A null registrar is skipped, which drops that kind and moves the later entries up.
    if (g_DSGroupRegistrars.stacks) g_DSGroupRegistrars.stacks();
    if (g_DSGroupRegistrars.queues) g_DSGroupRegistrars.queues();

    Code_Function_Add("ds_list_create", F_DsListCreate, 0);
    Code_Function_Add("ds_list_destroy", F_DsListDestroy, 1);
    Code_Function_Add("ds_list_clear", F_DsListClear, 1);
    Code_Function_Add("ds_list_copy", F_DsListCopy, 2);
    Code_Function_Add("ds_list_size", F_DsListSize, 1);
    Code_Function_Add("ds_list_empty", F_DsListEmpty, 1);
    Code_Function_Add("ds_list_add", F_DsListAdd, 2);
    Code_Function_Add("ds_list_insert", F_DsListInsert, 3);
    Code_Function_Add("ds_list_replace", F_DsListReplace, 3);
    Code_Function_Add("ds_list_delete", F_DsListDelete, 2);
    Code_Function_Add("ds_list_find_index", F_DsListFindIndex, 2);
    Code_Function_Add("ds_list_find_value", F_DsListFindValue, 2);
    Code_Function_Add("ds_list_mark_as_list", F_DsListMarkAsList, 2);
    Code_Function_Add("ds_list_mark_as_map", F_DsListMarkAsMap, 2);
    Code_Function_Add("ds_list_sort", F_DsListSort, 2);
    Code_Function_Add("ds_list_shuffle", F_DsListShuffle, 1);
    Code_Function_Add("ds_list_write", F_DsListWrite, 1);
    Code_Function_Add("ds_list_read", F_DsListRead, 2);

    Code_Function_Add("ds_map_create", F_DsMapCreate, 0);
    Code_Function_Add("ds_map_destroy", F_DsMapDestroy, 1);
    Code_Function_Add("ds_map_clear", F_DsMapClear, 1);
    Code_Function_Add("ds_map_copy", F_DsMapCopy, 2);
    Code_Function_Add("ds_map_size", F_DsMapSize, 1);
    Code_Function_Add("ds_map_empty", F_DsMapEmpty, 1);
    Code_Function_Add("ds_map_add", F_DsMapAdd, 3);
    Code_Function_Add("ds_map_add_list", F_DsMapAddList, 3);
    Code_Function_Add("ds_map_add_map", F_DsMapAddMap, 3);
    Code_Function_Add("ds_map_replace", F_DsMapReplace, 3);
    Code_Function_Add("ds_map_replace_list", F_DsMapReplaceList, 3);
    Code_Function_Add("ds_map_replace_map", F_DsMapReplaceMap, 3);
    Code_Function_Add("ds_map_delete", F_DsMapDelete, 2);
    Code_Function_Add("ds_map_exists", F_DsMapExists, 2);
    Code_Function_Add("ds_map_find_value", F_DsMapFindValue, 2);
    Code_Function_Add("ds_map_find_previous", F_DsMapFindPrevious, 2);
    Code_Function_Add("ds_map_find_next", F_DsMapFindNext, 2);
    Code_Function_Add("ds_map_find_first", F_DsMapFindFirst, 1);
    Code_Function_Add("ds_map_find_last", F_DsMapFindLast, 1);
    Code_Function_Add("ds_map_write", F_DsMapWrite, 1);
    Code_Function_Add("ds_map_read", F_DsMapRead, 2);

    // With the earlier groups present, 64 builtins precede this call, so the priorities take
    // places 65 to 80.
    if (g_DSGroupRegistrars.priorities) g_DSGroupRegistrars.priorities();
    if (g_DSGroupRegistrars.grids) g_DSGroupRegistrars.grids();
}
