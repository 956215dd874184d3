#include "support/Support_DS_List.h"

#include <cstring>
#include <utility>

#include "base/Common.h"
#include "base/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Stream.h"

namespace {

// A copy made before the block moves, so a source inside the block stays valid.
Value CopyOf(const Value* v) {
    Value c{};
    Value_Copy(&c, v);
    return c;
}

} // namespace

CDS_List::~CDS_List() {
    Clear();
    MEM_FREE(values);
}

void CDS_List::Grow(int32_t increment) {
    capacity += increment;
    MEM_SETLENGTH(&values, sizeof(Value) * static_cast<size_t>(capacity));
}

void CDS_List::Add(const Value* value) {
    Value c = CopyOf(value);
    if (count == capacity) Grow(capacity > 127 ? capacity / 8 : 16);
    values[count++] = c;
}

void CDS_List::Insert(int64_t position, const Value* value) {
    if (position < 0 || position > count) return;
    Value c = CopyOf(value);
    if (count == capacity) Grow(16);
    std::memmove(&values[position + 1], &values[position], sizeof(Value) * static_cast<size_t>(count - position));
    values[position] = c;
    ++count;
}

void CDS_List::Replace(int64_t position, const Value* value) {
    if (position < 0 || position >= count) return;
    Value c = CopyOf(value);
    Value_Free(&values[position]);
    values[position] = c;
}

void CDS_List::Delete(int64_t position) {
    if (position < 0 || position >= count) return;
    Value_Free(&values[position]);
    std::memmove(&values[position], &values[position + 1], sizeof(Value) * static_cast<size_t>(count - position - 1));
    --count;
    values[count] = Value{};
}

int32_t CDS_List::FindIndex(const Value* value) const {
    for (int32_t i = 0; i < count; ++i) {
        if (DS_CompareValues(&values[i], value) == 0) return i;
    }
    return -1;
}

bool CDS_List::Mark(int64_t position, uint32_t mark) {
    Value* v = Get(position);
    if (v == nullptr) return false;
    v->kind |= mark;
    return true;
}

void CDS_List::Sort(bool ascending) {
    for (int32_t i = 1; i < count; ++i) {
        for (int32_t n = i; n >= 1; --n) {
            int32_t c = DS_CompareValues(&values[n - 1], &values[n]);
            if (ascending ? c <= 0 : c > 0) break;
            std::swap(values[n - 1], values[n]);
        }
    }
}

void CDS_List::Shuffle() {
    int64_t rounds = static_cast<int64_t>(count) * 8;
    for (int64_t r = 0; r < rounds; ++r) {
        int32_t p = Random_Int(count);
        int32_t q = Random_Int(count);
        std::swap(values[p], values[q]);
    }
}

void CDS_List::Clear() {
    bool wasBusy = m_busy;
    m_busy = true;
    DS_CascadeBegin();
    for (int32_t i = 0; i < count; ++i) {
        DS_QueueDestroyMarked(&values[i]);
        values[i].kind &= ~DS_MARKS;
        Value_Free(&values[i]);
    }
    count = 0;
    DS_CascadeEnd();
    m_busy = wasBusy;
}

void CDS_List::Copy(const CDS_List* source) {
    if (source == nullptr || source == this) return;
    // The old values are released, but what their marks owned is not destroyed.
    for (int32_t i = 0; i < capacity; ++i) {
        values[i].kind &= ~DS_MARKS;
        Value_Free(&values[i]);
        values[i] = Value{};
    }
    MEM_SETLENGTH(&values, sizeof(Value) * static_cast<size_t>(source->capacity));
    // The copy holds plain reals where the source holds marked handles: it
    // owns nothing it did not create, so destroying either list cannot take
    // structures the other still holds.
    for (int32_t i = 0; i < source->capacity; ++i) {
        Value_Copy(&values[i], &source->values[i]);
        values[i].kind &= ~DS_MARKS;
    }
    count = source->count;
    capacity = source->capacity;
}

char* CDS_List::WriteToString() const {
    CStream stream(0);
    stream.WriteInt(DS_LIST_MAGIC);
    stream.WriteInt(count);
    for (int32_t i = 0; i < count; ++i) Value_WriteToStream(&stream, &values[i]);
    return DS_FinishText(&stream);
}

bool CDS_List::ReadFromString(const char* text) {
    CStream stream(0);
    stream.FromHexString(text);
    // A text cut inside its header is no list text, not an empty list.
    int32_t magic = 0, n = 0;
    Value* read = nullptr;
    bool ok = DS_ReadHeaderInt(&stream, &magic) && magic == DS_LIST_MAGIC && DS_ReadHeaderInt(&stream, &n) &&
              DS_ReadValueBlock(&stream, n, &read);
    stream.Free();
    if (!ok) return false;
    // The earlier values give way; structures they owned are left alone.
    DS_FreeValueBlock(values, count);
    values = read;
    count = n;
    capacity = n;
    return true;
}
