/*
 * Keeps pairs in two parallel arrays: slot i of values belongs with slot i of priorities, and
 * slots 0 to count - 1 are live. Adding appends, lookups scan with DS_CompareValues, and removal
 * fills the gap with the last pair, so positions do not survive a removal. Slots own their
 * contents, so values come in as copies, and a slot past count may still own something until it is
 * reused or cleared. Reading a text replaces the contents only after both blocks have been read
 * whole.
 */
#include "support/Support_DS_Priority.h"

#include "base/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Stream.h"

namespace {

void FreeSlots(Value* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        Value_Free(&values[i]);
        values[i] = Value{};
    }
}

void Store(Value* slot, const Value* value) {
    Value c{};
    Value_Copy(&c, value);
    Value_Free(slot);
    *slot = c;
}

// The old slots are freed before the resize, because a smaller block would drop them while they
// still own something. An empty source gets a block of one slot but a capacity of 0, so the next
// Add grows it before writing.
void CopyBlock(Value** block, int32_t* capacity, const Value* source, int32_t n) {
    FreeSlots(*block, *capacity);
    MEM_SETLENGTH(block, sizeof(Value) * static_cast<size_t>(n > 0 ? n : 1));
    for (int32_t i = 0; i < n; ++i) Value_Copy(&(*block)[i], &source[i]);
    *capacity = n;
}

} // namespace

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const Value* value, const Value* priority) {
    // Both copies are taken before the arrays can move, since an argument may point into them, as
    // the result of FindPriority does.
    Value v{}, p{};
    Value_Copy(&v, value);
    Value_Copy(&p, priority);
    if (count >= valueCapacity || count >= priorityCapacity) {
        // Sixteen slots at a time while small, then doubling, so a long run
        // of adds stays amortised constant time.
        int32_t capacity = count + (count > 127 ? count : 16);
        MEM_SETLENGTH(&values, sizeof(Value) * static_cast<size_t>(capacity));
        MEM_SETLENGTH(&priorities, sizeof(Value) * static_cast<size_t>(capacity));
        valueCapacity = priorityCapacity = capacity;
    }
    // DeleteValue leaves the vacated last slot owning its old contents, so they are released here
    // on reuse.
    Value_Free(&values[count]);
    Value_Free(&priorities[count]);
    values[count] = v;
    priorities[count] = p;
    ++count;
}

int32_t CDS_Priority::IndexOf(const Value* value) const {
    for (int32_t i = 0; i < count; ++i) {
        if (DS_CompareValues(&values[i], value) == 0) return i;
    }
    return -1;
}

void CDS_Priority::ChangePriority(const Value* value, const Value* priority) {
    int32_t i = IndexOf(value);
    if (i >= 0) Store(&priorities[i], priority);
}

const Value* CDS_Priority::FindPriority(const Value* value) const {
    int32_t i = IndexOf(value);
    return i >= 0 ? &priorities[i] : nullptr;
}

void CDS_Priority::DeleteValue(const Value* value) {
    int32_t i = IndexOf(value);
    if (i < 0) return;
    int32_t last = count - 1;
    if (i != last) {
        Store(&values[i], &values[last]);
        Store(&priorities[i], &priorities[last]);
    }
    --count;
}

// The sign lets one scan serve both searches. With priorities 5, 2, 2 and sign -1, position 1
// replaces 0 because -1 * -1 is 1; position 2 compares as 0 and does not replace it, so the lowest
// position wins a tie.
int32_t CDS_Priority::Extreme(int32_t sign) const {
    if (count == 0) return -1;
    int32_t m = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (DS_CompareValues(&priorities[i], &priorities[m]) * sign > 0) m = i;
    }
    return m;
}

void CDS_Priority::DeleteAt(int32_t m, Value* out) {
    if (m < 0 || m >= count) return;
    Value_Free(out);
    Value_Copy(out, &values[m]);
    Value_Free(&values[m]);
    Value_Free(&priorities[m]);
    int32_t last = count - 1;
    // Ownership moves here by plain assignment, so the last slots are then reset to leave one
    // owner. When m is itself the last position, this just empties it.
    values[m] = values[last];
    priorities[m] = priorities[last];
    values[last] = Value{};
    priorities[last] = Value{};
    --count;
}

void CDS_Priority::Clear() {
    FreeSlots(values, valueCapacity);
    FreeSlots(priorities, priorityCapacity);
    MEM_FREE(values);
    MEM_FREE(priorities);
    values = priorities = nullptr;
    count = valueCapacity = priorityCapacity = 0;
}

void CDS_Priority::Copy(const CDS_Priority* source) {
    if (source == nullptr || source == this) return;
    CopyBlock(&values, &valueCapacity, source->values, source->valueCapacity);
    CopyBlock(&priorities, &priorityCapacity, source->priorities, source->priorityCapacity);
    count = source->count;
}

char* CDS_Priority::WriteToString() const {
    CStream stream(0);
    stream.WriteInt(DS_PRIORITY_MAGIC);
    stream.WriteInt(count);
    for (int32_t i = 0; i < count; ++i) Value_WriteToStream(&stream, &priorities[i]);
    for (int32_t i = 0; i < count; ++i) Value_WriteToStream(&stream, &values[i]);
    return DS_FinishText(&stream);
}

bool CDS_Priority::ReadFromString(const char* text) {
    CStream stream(0);
    stream.FromHexString(text);
    int32_t magic = 0, n = 0;
    Value* readPriorities = nullptr;
    Value* readValues = nullptr;
    bool ok = DS_ReadHeaderInt(&stream, &magic) && magic == DS_PRIORITY_MAGIC && DS_ReadHeaderInt(&stream, &n) &&
              DS_ReadValueBlock(&stream, n, &readPriorities);
    // The priorities block belongs to no object yet, so a failure on the values has to free it
    // here.
    if (ok && !DS_ReadValueBlock(&stream, n, &readValues)) {
        DS_FreeValueBlock(readPriorities, n);
        ok = false;
    }
    stream.Free();
    if (!ok) return false;
    Clear();
    values = readValues;
    priorities = readPriorities;
    count = valueCapacity = priorityCapacity = n;
    return true;
}
