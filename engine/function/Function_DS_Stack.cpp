// The stack and queue builtins, and the engine's queue wrappers.
#include "function/Function_DS_Internal.h"
#include "support/Support_DS_Stack.h"

using namespace ds_detail;

// ---- stacks

DS_HANDLER(F_DsStackCreate) {
    (void)argc;
    (void)args;
    // Stacks are made through DsStack_Create, while queues below are built and stored in place, so
    // a change to how handles are issued has two spots to cover.
    SetReal(result, DsStack_Create());
}

DS_HANDLER(F_DsStackDestroy) {
    (void)result;
    // Destroy gets the table and the raw argument, not a pointer from Arg, because it has to act
    // on the slot as well as on the stack.
    if (HasArgs(argc, 1)) Destroy(DS_Stacks, &args[0]);
}

DS_HANDLER(F_DsStackClear) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    if (CDS_Stack* s = Arg(DS_Stacks, &args[0])) s->Clear();
}

DS_HANDLER(F_DsStackCopy) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_Stack* dst = Arg(DS_Stacks, &args[0]);
    // The destination is resolved first. If either handle fails, Copy is not called and neither
    // stack changes.
    if (dst == nullptr) return;
    if (CDS_Stack* src = Arg(DS_Stacks, &args[1])) dst->Copy(src);
}

DS_HANDLER(F_DsStackSize) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    // Replaces the 0 set above only once the stack is known to exist, so a size of 0 can mean an
    // empty stack or a failed lookup.
    if (CDS_Stack* s = Arg(DS_Stacks, &args[0])) SetReal(result, s->Size());
}

DS_HANDLER(F_DsStackEmpty) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Stack* s = Arg(DS_Stacks, &args[0])) SetReal(result, s->Empty() ? 1 : 0);
}

DS_HANDLER(F_DsStackPush) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    if (CDS_Stack* s = Arg(DS_Stacks, &args[0])) s->Push(&args[1]);
}

DS_HANDLER(F_DsStackPop) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    // Pop has already run when SetCopy starts, so the pointer it returns must stay readable until
    // the copy is made. A null pointer becomes 0.
    if (CDS_Stack* s = Arg(DS_Stacks, &args[0])) SetCopy(result, s->Pop(), false);
}

DS_HANDLER(F_DsStackTop) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    // Same path as the pop, but through Top. Marks are kept in both because the last argument is
    // false.
    if (CDS_Stack* s = Arg(DS_Stacks, &args[0])) SetCopy(result, s->Top(), false);
}

DS_HANDLER(F_DsStackWrite) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    // The result takes over the buffer from WriteToString, so it must not be freed or kept here.
    if (CDS_Stack* s = Arg(DS_Stacks, &args[0])) SetOwnedText(result, s->WriteToString());
}

DS_HANDLER(F_DsStackRead) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_Stack* s = Arg(DS_Stacks, &args[0]);
    // The kind is tested before Str() is called, so a number passed as the text leaves the stack
    // unchanged and raises no error.
    if (s != nullptr && args[1].kind == VALUE_STRING) s->ReadFromString(args[1].Str());
}

// ---- queues

DS_HANDLER(F_DsQueueCreate) {
    (void)argc;
    (void)args;
    // Store returns the queue's handle, which is the only way that later calls reach it.
    SetReal(result, DS_Queues.Store(new CDS_Queue()));
}

DS_HANDLER(F_DsQueueDestroy) {
    (void)result;
    if (HasArgs(argc, 1)) Destroy(DS_Queues, &args[0]);
}

DS_HANDLER(F_DsQueueClear) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    if (CDS_Queue* q = Arg(DS_Queues, &args[0])) q->Clear();
}

DS_HANDLER(F_DsQueueCopy) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_Queue* dst = Arg(DS_Queues, &args[0]);
    if (dst == nullptr) return;
    if (CDS_Queue* src = Arg(DS_Queues, &args[1])) dst->Copy(src);
}

DS_HANDLER(F_DsQueueSize) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Queue* q = Arg(DS_Queues, &args[0])) SetReal(result, q->Size());
}

DS_HANDLER(F_DsQueueEmpty) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Queue* q = Arg(DS_Queues, &args[0])) SetReal(result, q->Empty() ? 1 : 0);
}

DS_HANDLER(F_DsQueueEnqueue) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    if (CDS_Queue* q = Arg(DS_Queues, &args[0])) q->Enqueue(&args[1]);
}

DS_HANDLER(F_DsQueueDequeue) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    // As with the stack pop, the dequeued value is copied after it has left the queue, so Dequeue
    // must return storage that outlives the removal for that long.
    if (CDS_Queue* q = Arg(DS_Queues, &args[0])) SetCopy(result, q->Dequeue(), false);
}

DS_HANDLER(F_DsQueueHead) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    // Head here and Tail below share the null rule of SetCopy: no value gives 0, the same as a
    // queued 0.
    if (CDS_Queue* q = Arg(DS_Queues, &args[0])) SetCopy(result, q->Head(), false);
}

DS_HANDLER(F_DsQueueTail) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Queue* q = Arg(DS_Queues, &args[0])) SetCopy(result, q->Tail(), false);
}

DS_HANDLER(F_DsQueueWrite) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Queue* q = Arg(DS_Queues, &args[0])) SetOwnedText(result, q->WriteToString());
}

DS_HANDLER(F_DsQueueRead) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_Queue* q = Arg(DS_Queues, &args[0]);
    if (q != nullptr && args[1].kind == VALUE_STRING) q->ReadFromString(args[1].Str());
}

// ---- engine wrappers

namespace {

// Wraps an engine handle as a script argument. Only real is set, so the lookup depends on the
// zero-initialised kind reading as a number. A 32-bit integer fits a double exactly, so the handle
// survives the trip.
Value HandleArg(int32_t handle) {
    Value v{};
    v.real = handle;
    return v;
}

} // namespace

void DsQueue_Dequeue(int32_t handle, Value* out) {
    // On this early return out is not written and keeps its old value, while a non-negative handle
    // that names no queue sets it to 0.
    if (handle < 0 || out == nullptr) return;
    Value arg = HandleArg(handle);
    // The handler releases what out held before writing, so out must be an initialised Value. The
    // handler does not use self and other, so null is passed for both.
    F_DsQueueDequeue(out, nullptr, nullptr, 1, &arg);
}

int32_t DsQueue_Size(int32_t handle) {
    if (handle < 0) return 0;
    Value arg = HandleArg(handle);
    // Must be initialised, because SetReal in the handler frees the old content before storing the
    // number.
    Value size{};
    F_DsQueueSize(&size, nullptr, nullptr, 1, &arg);
    // The handler always leaves a real here, 0 when the lookup fails, so no kind check is needed
    // before the cast.
    return static_cast<int32_t>(size.real);
}

void DsQueue_Clear(int32_t handle) {
    if (handle < 0) return;
    Value arg = HandleArg(handle);
    // Only fills the result parameter; the clear handler does not write to it.
    Value none{};
    F_DsQueueClear(&none, nullptr, nullptr, 1, &arg);
}

// Adds 11 names in the order of the lines. InitDSFunctions reaches this through the stacks member,
// so new stack builtins belong here.
void InitDSStackFunctions() {
    Code_Function_Add("ds_stack_create", F_DsStackCreate, 0);
    Code_Function_Add("ds_stack_destroy", F_DsStackDestroy, 1);
    Code_Function_Add("ds_stack_clear", F_DsStackClear, 1);
    Code_Function_Add("ds_stack_copy", F_DsStackCopy, 2);
    Code_Function_Add("ds_stack_size", F_DsStackSize, 1);
    Code_Function_Add("ds_stack_empty", F_DsStackEmpty, 1);
    Code_Function_Add("ds_stack_push", F_DsStackPush, 2);
    Code_Function_Add("ds_stack_pop", F_DsStackPop, 1);
    Code_Function_Add("ds_stack_top", F_DsStackTop, 1);
    Code_Function_Add("ds_stack_write", F_DsStackWrite, 1);
    Code_Function_Add("ds_stack_read", F_DsStackRead, 2);
}

// Adds 12 names, right after the stacks when both registrars are set.
void InitDSQueueFunctions() {
    Code_Function_Add("ds_queue_create", F_DsQueueCreate, 0);
    Code_Function_Add("ds_queue_destroy", F_DsQueueDestroy, 1);
    Code_Function_Add("ds_queue_clear", F_DsQueueClear, 1);
    Code_Function_Add("ds_queue_copy", F_DsQueueCopy, 2);
    Code_Function_Add("ds_queue_size", F_DsQueueSize, 1);
    Code_Function_Add("ds_queue_empty", F_DsQueueEmpty, 1);
    Code_Function_Add("ds_queue_enqueue", F_DsQueueEnqueue, 2);
    Code_Function_Add("ds_queue_dequeue", F_DsQueueDequeue, 1);
    Code_Function_Add("ds_queue_head", F_DsQueueHead, 1);
    Code_Function_Add("ds_queue_tail", F_DsQueueTail, 1);
    Code_Function_Add("ds_queue_write", F_DsQueueWrite, 1);
    Code_Function_Add("ds_queue_read", F_DsQueueRead, 2);
}
