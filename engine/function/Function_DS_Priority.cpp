// The priority-queue builtins.
#include "function/Function_DS_Internal.h"
#include "support/Support_DS_Priority.h"

using namespace ds_detail;

namespace {

// Finds a queue from a script value in the DS_Priorities table. The handlers below, apart from
// create and destroy, rely on this lookup and stop when it gives null.
CDS_Priority* QueueArg(const Value* v) { return Arg(DS_Priorities, v); }

// delete_min/max and find_min/max.
void Extreme(Value* result, int32_t argc, Value* args, bool max, bool remove) {
    // Written before any check, so too few arguments, an unknown handle and a queue with nothing
    // to offer all come back as 0.
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    CDS_Priority* q = QueueArg(&args[0]);
    if (q == nullptr) return;
    int32_t m = max ? q->FindMax() : q->FindMin();
    // m is an index into values, where 0 is a real entry, so only a negative number means that
    // nothing was found.
    if (m < 0) return;
    // A removal hands the result to DeleteAt, since the entry cannot be read by its index
    // afterwards. A find leaves the entry queued and copies it out.
    if (remove) q->DeleteAt(m, result);
    else SetCopy(result, &q->values[m], false);
}

} // namespace

DS_HANDLER(F_DsPriorityCreate) {
    (void)argc;
    (void)args;
    // The table takes over the new queue and returns the number that scripts hold. The pointer is
    // not kept anywhere else here.
    SetReal(result, DS_Priorities.Store(new CDS_Priority()));
}

DS_HANDLER(F_DsPriorityDestroy) {
    (void)result;
    if (HasArgs(argc, 1)) Destroy(DS_Priorities, &args[0]);
}

DS_HANDLER(F_DsPriorityClear) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    if (CDS_Priority* q = QueueArg(&args[0])) q->Clear();
}

DS_HANDLER(F_DsPriorityCopy) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_Priority* dst = QueueArg(&args[0]);
    // A bad destination ends the call before the source is looked up, and a bad source leaves the
    // destination as it was.
    if (dst == nullptr) return;
    if (CDS_Priority* src = QueueArg(&args[1])) dst->Copy(src);
}

DS_HANDLER(F_DsPrioritySize) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Priority* q = QueueArg(&args[0])) SetReal(result, q->Size());
}

DS_HANDLER(F_DsPriorityEmpty) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Priority* q = QueueArg(&args[0])) SetReal(result, q->Empty() ? 1 : 0);
}

DS_HANDLER(F_DsPriorityAdd) {
    (void)result;
    if (!HasArgs(argc, 3)) return;
    if (CDS_Priority* q = QueueArg(&args[0])) q->Add(&args[1], &args[2]);
}

DS_HANDLER(F_DsPriorityChangePriority) {
    (void)result;
    if (!HasArgs(argc, 3)) return;
    if (CDS_Priority* q = QueueArg(&args[0])) q->ChangePriority(&args[1], &args[2]);
}

DS_HANDLER(F_DsPriorityFindPriority) {
    SetReal(result, 0);
    if (!HasArgs(argc, 2)) return;
    // If FindPriority returns null, SetCopy writes 0, which looks the same as a stored priority of
    // 0.
    if (CDS_Priority* q = QueueArg(&args[0])) SetCopy(result, q->FindPriority(&args[1]), false);
}

DS_HANDLER(F_DsPriorityDeleteValue) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    if (CDS_Priority* q = QueueArg(&args[0])) q->DeleteValue(&args[1]);
}

// The flags are max, then remove: false, true takes out the minimum, while true, false reads the
// maximum and leaves it queued.
DS_HANDLER(F_DsPriorityDeleteMin) { Extreme(result, argc, args, false, true); }
DS_HANDLER(F_DsPriorityFindMin) { Extreme(result, argc, args, false, false); }
DS_HANDLER(F_DsPriorityDeleteMax) { Extreme(result, argc, args, true, true); }
DS_HANDLER(F_DsPriorityFindMax) { Extreme(result, argc, args, true, false); }

DS_HANDLER(F_DsPriorityWrite) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Priority* q = QueueArg(&args[0])) SetOwnedText(result, q->WriteToString());
}

DS_HANDLER(F_DsPriorityRead) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_Priority* q = QueueArg(&args[0]);
    // An argument that is not a string is ignored without an error, and the queue keeps its
    // contents.
    if (q != nullptr && args[1].kind == VALUE_STRING) q->ReadFromString(args[1].Str());
}

// The number after each handler equals the minimum that the handler passes to HasArgs, so change
// the two together.
void InitDSPriorityFunctions() {
    Code_Function_Add("ds_priority_create", F_DsPriorityCreate, 0);
    Code_Function_Add("ds_priority_destroy", F_DsPriorityDestroy, 1);
    Code_Function_Add("ds_priority_clear", F_DsPriorityClear, 1);
    Code_Function_Add("ds_priority_copy", F_DsPriorityCopy, 2);
    Code_Function_Add("ds_priority_size", F_DsPrioritySize, 1);
    Code_Function_Add("ds_priority_empty", F_DsPriorityEmpty, 1);
    Code_Function_Add("ds_priority_add", F_DsPriorityAdd, 3);
    Code_Function_Add("ds_priority_change_priority", F_DsPriorityChangePriority, 3);
    Code_Function_Add("ds_priority_find_priority", F_DsPriorityFindPriority, 2);
    Code_Function_Add("ds_priority_delete_value", F_DsPriorityDeleteValue, 2);
    Code_Function_Add("ds_priority_delete_min", F_DsPriorityDeleteMin, 1);
    Code_Function_Add("ds_priority_find_min", F_DsPriorityFindMin, 1);
    Code_Function_Add("ds_priority_delete_max", F_DsPriorityDeleteMax, 1);
    Code_Function_Add("ds_priority_find_max", F_DsPriorityFindMax, 1);
    Code_Function_Add("ds_priority_write", F_DsPriorityWrite, 1);
    Code_Function_Add("ds_priority_read", F_DsPriorityRead, 2);
}
