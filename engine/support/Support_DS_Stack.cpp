#include "support/Support_DS_Stack.h"

#include "base/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Stream.h"

namespace {

constexpr int32_t kGrowth = 16;

// Slots are owned one by one: a slot is freed before it is written.
void Store(Value* slot, const Value* value) {
    Value c{};
    Value_Copy(&c, value); // before the old slot goes, in case value lives there
    Value_Free(slot);
    *slot = c;
}

void Grow(Value** values, int32_t* capacity) {
    *capacity += kGrowth;
    MEM_SETLENGTH(values, sizeof(Value) * static_cast<size_t>(*capacity));
}

// Frees slots 0 .. n - 1 and leaves them real 0; the block stays.
void FreeSlots(Value* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        Value_Free(&values[i]);
        values[i] = Value{};
    }
}

// Takes copies of the source's n slots into a block of exactly n.
void CopySlots(Value** values, int32_t* capacity, const Value* source, int32_t n) {
    FreeSlots(*values, *capacity);
    MEM_SETLENGTH(values, sizeof(Value) * static_cast<size_t>(n > 0 ? n : 1));
    for (int32_t i = 0; i < n; ++i) Value_Copy(&(*values)[i], &source[i]);
    *capacity = n;
}

void WriteSlots(CStream* stream, const Value* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) Value_WriteToStream(stream, &values[i]);
}

} // namespace

// ---------------------------------------------------------------- stack

CDS_Stack::~CDS_Stack() {
    FreeSlots(values, capacity);
    MEM_FREE(values);
}

void CDS_Stack::Push(const Value* value) {
    Value c{};
    Value_Copy(&c, value);
    if (count == capacity) Grow(&values, &capacity);
    Value_Free(&values[count]);
    values[count++] = c;
}

const Value* CDS_Stack::Pop() {
    if (count == 0) return nullptr;
    return &values[--count];
}

void CDS_Stack::Clear() {
    FreeSlots(values, capacity);
    count = 0;
    capacity = 0;
}

void CDS_Stack::Copy(const CDS_Stack* source) {
    if (source == nullptr || source == this) return;
    CopySlots(&values, &capacity, source->values, source->capacity);
    count = source->count;
}

char* CDS_Stack::WriteToString() const {
    CStream stream(0);
    stream.WriteInt(DS_STACK_MAGIC);
    stream.WriteInt(count);
    WriteSlots(&stream, values, count);
    return DS_FinishText(&stream);
}

bool CDS_Stack::ReadFromString(const char* text) {
    CStream stream(0);
    stream.FromHexString(text);
    int32_t magic = 0, n = 0;
    Value* read = nullptr;
    bool ok = DS_ReadHeaderInt(&stream, &magic) && magic == DS_STACK_MAGIC && DS_ReadHeaderInt(&stream, &n) &&
              DS_ReadValueBlock(&stream, n, &read);
    stream.Free();
    if (!ok) return false;
    FreeSlots(values, capacity);
    MEM_FREE(values);
    values = read;
    count = capacity = n;
    return true;
}

// ---------------------------------------------------------------- queue

CDS_Queue::~CDS_Queue() {
    FreeSlots(values, capacity);
    MEM_FREE(values);
}

void CDS_Queue::Enqueue(const Value* value) {
    Value c{};
    Value_Copy(&c, value);
    if (tail == capacity) Grow(&values, &capacity);
    Value_Free(&values[tail]);
    values[tail++] = c;
}

const Value* CDS_Queue::Dequeue() {
    if (head == tail) return nullptr;
    int32_t h = head++;
    // Once the dead prefix passes 16 slots and half the used block, the live
    // values move to the front. They are copied, not moved, so the slots they
    // leave still own what they hold; slot h lies below every slot written.
    if (head > 16 && head > tail / 2) {
        int32_t live = tail - head;
        for (int32_t i = 0; i < live; ++i) Store(&values[i], &values[head + i]);
        tail = live;
        head = 0;
    }
    return &values[h];
}

void CDS_Queue::Clear() {
    FreeSlots(values, capacity);
    tail = head = capacity = 0;
}

void CDS_Queue::Copy(const CDS_Queue* source) {
    if (source == nullptr || source == this) return;
    CopySlots(&values, &capacity, source->values, source->capacity);
    tail = source->tail;
    head = source->head;
}

char* CDS_Queue::WriteToString() const {
    CStream stream(0);
    stream.WriteInt(DS_QUEUE_MAGIC);
    stream.WriteInt(tail);
    stream.WriteInt(head);
    stream.WriteInt(capacity);
    WriteSlots(&stream, values, capacity);
    return DS_FinishText(&stream);
}

bool CDS_Queue::ReadFromString(const char* text) {
    CStream stream(0);
    stream.FromHexString(text);
    int32_t magic = 0, t = 0, h = 0, n = 0;
    Value* read = nullptr;
    bool ok = DS_ReadHeaderInt(&stream, &magic) && magic == DS_QUEUE_MAGIC && DS_ReadHeaderInt(&stream, &t) &&
              DS_ReadHeaderInt(&stream, &h) && DS_ReadHeaderInt(&stream, &n) &&
              // No writer makes a live range outside the block.
              h >= 0 && h <= t && t <= n && DS_ReadValueBlock(&stream, n, &read);
    stream.Free();
    if (!ok) return false;
    FreeSlots(values, capacity);
    MEM_FREE(values);
    values = read;
    tail = t;
    head = h;
    capacity = n;
    return true;
}
