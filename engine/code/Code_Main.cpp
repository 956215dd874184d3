#include "code/Code_Main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/MemoryManager.h"
#include "buffer/IBuffer.h"
#include "code/VM_Debug.h"

ArrayIndexFailureRecord ArrayIndexFailure = {};

namespace {

void SetReal(Value* v, double x) {
    v->kind = VALUE_REAL;
    v->ref = nullptr;
    v->real = x;
}

// An array value whose array pointer is null holds no array.
ValueArray* HeldArray(const Value* v) { return v->IsArray() ? v->Array() : nullptr; }

void SplitIndex(int32_t index, int32_t* row, int32_t* column) {
    *row = index / ARRAY_ROW_STRIDE;
    *column = index % ARRAY_ROW_STRIDE;
}

void RecordFailure(const ValueArray* a, int32_t row, int32_t column) {
    ArrayIndexFailure.failed = 1;
    ArrayIndexFailure.row = row;
    ArrayIndexFailure.column = column;
    ArrayIndexFailure.rowCount = a ? a->rowCount : 0;
    bool rowExists = a && row >= 0 && row < a->rowCount;
    ArrayIndexFailure.rowLength = rowExists ? a->rows[row].length : -1;
}

// Grows a block of `count` records to `needed`; the block's capacity doubles so
// that filling an array one element at a time stays amortised. New records are
// zero, which reads as real 0 for Values and as an empty row for rows.
template <typename T>
void GrowRecords(T** block, int32_t count, int32_t needed) {
    size_t capacity = MemoryManager::GetSize(*block) / sizeof(T);
    if (static_cast<size_t>(needed) > capacity) {
        size_t want = std::max(static_cast<size_t>(needed), capacity * 2);
        MEM_SETLENGTH(block, want * sizeof(T));
    }
    std::memset(static_cast<void*>(*block + count), 0, static_cast<size_t>(needed - count) * sizeof(T));
}

// The element slot at (row, column), growing the array to reach it. Both must be
// non-negative.
Value* GrowToElement(ValueArray* a, int32_t row, int32_t column) {
    if (row >= a->rowCount) {
        GrowRecords(&a->rows, a->rowCount, row + 1);
        a->rowCount = row + 1;
    }
    ValueArrayRow& r = a->rows[row];
    if (column >= r.length) {
        GrowRecords(&r.items, r.length, column + 1);
        r.length = column + 1;
    }
    return &r.items[column];
}

void DestroyArray(ValueArray* a) {
    if (a->debugHandle != 0) VM_ForgetArray(a->debugHandle);
    for (int32_t i = 0; i < a->rowCount; ++i) {
        ValueArrayRow& r = a->rows[i];
        for (int32_t j = 0; j < r.length; ++j) Value_Free(&r.items[j]);
        MEM_FREE(r.items);
    }
    MEM_FREE(a->rows);
    MEM_FREE(a);
}

// Drops one reference held by `holder`.
void ReleaseArray(ValueArray* a, const Value* holder) {
    --a->refCount;
    if (a->owner == holder) a->owner = nullptr;
    if (a->refCount <= 0) DestroyArray(a);
}

// A new array (count 1, given owner) whose elements are copies of a's; nested
// arrays are shared.
ValueArray* CopyArray(const ValueArray* a, const Value* owner) {
    ValueArray* c = ValueArray_Create(owner);
    if (a->rowCount <= 0) return c;
    c->rows = static_cast<ValueArrayRow*>(MEM_ALLOC(static_cast<size_t>(a->rowCount) * sizeof(ValueArrayRow), true));
    c->rowCount = a->rowCount;
    for (int32_t i = 0; i < a->rowCount; ++i) {
        const ValueArrayRow& src = a->rows[i];
        if (src.length <= 0) continue;
        ValueArrayRow& dst = c->rows[i];
        dst.items = static_cast<Value*>(MEM_ALLOC(static_cast<size_t>(src.length) * sizeof(Value), true));
        dst.length = src.length;
        for (int32_t j = 0; j < src.length; ++j) Value_Copy(&dst.items[j], &src.items[j]);
    }
    return c;
}

// Makes v hold an array it may write into: a fresh one when it holds none, or
// its own clone when the array is shared, unless v owns it and the owner writes
// in place. extraRefs are references the caller holds itself.
ValueArray* WritableArray(Value* v, bool ownerWritesInPlace, int32_t extraRefs) {
    ValueArray* a = HeldArray(v);
    if (a == nullptr) {
        Value_Free(v);
        a = ValueArray_Create(v);
        v->kind = VALUE_ARRAY;
        v->ref = a;
        v->real = 0;
    } else if (a->refCount - extraRefs != 1 && !(ownerWritesInPlace && a->owner == v)) {
        a = ValueArray_Clone(a, v);
        v->ref = a;
    }
    return a;
}

void ValueText(char** cursor, char** start, int32_t* capacity, const Value* v, const ValueArrayTrail* trail) {
    switch (v->kind) {
    case VALUE_REAL: {
        double x = v->real;
        // Wide enough for any double in "%.2f".
        char text[400];
        if (std::isnan(x)) {
            std::strcpy(text, "NaN");
        } else if (x >= -2147483648.0 && x <= 2147483647.0 && static_cast<double>(static_cast<int32_t>(x)) == x) {
            std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(x));
        } else {
            std::snprintf(text, sizeof text, "%.2f", x);
        }
        Code_AppendText(cursor, start, capacity, text);
        break;
    }
    case VALUE_STRING:
        if (v->Str()) Code_AppendText(cursor, start, capacity, v->Str());
        break;
    case VALUE_ARRAY: {
        const ValueArray* a = v->Array();
        if (!ValueArrayTrail_MayEnter(trail, a)) {
            Code_AppendText(cursor, start, capacity, "{ ... }");
            break;
        }
        Code_AppendText(cursor, start, capacity, "{ ");
        if (a != nullptr) {
            const ValueArrayTrail inside{a, trail};
            for (int32_t i = 0; i < a->rowCount; ++i) {
                const ValueArrayRow& r = a->rows[i];
                for (int32_t j = 0; j < r.length; ++j) {
                    if (j > 0) Code_AppendText(cursor, start, capacity, ",");
                    ValueText(cursor, start, capacity, &r.items[j], &inside);
                }
            }
        }
        Code_AppendText(cursor, start, capacity, " }");
        break;
    }
    default:
        break;
    }
}

void WriteNumber(IBuffer* buffer, int type, double x) {
    Value n{VALUE_REAL, nullptr, x};
    buffer->Write(type, &n);
}

double ReadNumber(IBuffer* buffer, int type) {
    Value n{VALUE_REAL, nullptr, 0};
    buffer->Read(type, &n);
    return n.real;
}

// A count read from a buffer, or 0 when it is negative or more than the bytes
// left could hold (every counted item takes at least 4 bytes), so damaged data
// cannot ask for huge blocks.
int32_t ReadCount(IBuffer* buffer) {
    double x = ReadNumber(buffer, eBuffer_S32);
    int64_t left = buffer->IsWrap() ? buffer->GetSize() : int64_t{buffer->GetSize()} - buffer->GetPosition();
    if (!(x >= 0) || x * 4 > static_cast<double>(left)) return 0;
    return static_cast<int32_t>(x);
}

// result becomes a copy of v; result is empty, so nothing is released.
void CopyIntoEmpty(Value* result, const Value* v) {
    if (result == v) return;
    SetReal(result, 0);
    Value_Copy(result, v);
}

} // namespace

ValueArray* ValueArray_Create(const Value* owner) {
    auto* a = static_cast<ValueArray*>(MEM_ALLOC(sizeof(ValueArray), true));
    a->refCount = 1;
    a->owner = owner;
    return a;
}

ValueArray* ValueArray_Clone(ValueArray* array, const Value* newOwner) {
    if (array == nullptr) return nullptr;
    ValueArray* c = CopyArray(array, newOwner);
    // The caller's reference moves to the clone.
    ReleaseArray(array, newOwner);
    return c;
}

void Value_SetRealArray(Value* result, int32_t count, const double* values) {
    Value_Free(result);
    ValueArray* a = ValueArray_Create(result);
    result->kind = VALUE_ARRAY;
    result->ref = a;
    result->real = 0;
    a->rows = static_cast<ValueArrayRow*>(MEM_ALLOC(sizeof(ValueArrayRow), true));
    a->rowCount = 1;
    if (count <= 0) return;
    ValueArrayRow& row = a->rows[0];
    row.items = static_cast<Value*>(MEM_ALLOC(static_cast<size_t>(count) * sizeof(Value), true));
    row.length = count;
    for (int32_t i = 0; i < count; ++i) row.items[i] = Value{VALUE_REAL, nullptr, values[i]};
}

void Value_FreeHeld(Value* v) {
    switch (v->Kind()) {
    case VALUE_STRING:
        MEM_FREE(v->ref);
        v->ref = nullptr;
        break;
    case VALUE_ARRAY:
        if (ValueArray* a = v->Array()) ReleaseArray(a, v);
        v->ref = nullptr;
        v->kind = VALUE_REAL;
        break;
    default:
        break;
    }
}

void Value_Copy(Value* dst, const Value* src) {
    if (dst == src) return;
    // Only a string block may be reused; any other pointer left in dst is the
    // caller's to release.
    void* block = dst->IsString() ? dst->ref : nullptr;
    dst->kind = src->kind;
    switch (src->Kind()) {
    case VALUE_REAL:
        dst->ref = nullptr;
        dst->real = src->real;
        break;
    case VALUE_STRING:
        if (src->ref) {
            size_t n = std::strlen(src->Str()) + 1;
            if (block && MemoryManager::GetSize(block) < n) {
                MEM_FREE(block);
                block = nullptr;
            }
            if (!block) block = MEM_ALLOC(n, false);
            std::memcpy(block, src->ref, n);
            dst->ref = block;
        } else {
            MEM_FREE(block);
            dst->ref = nullptr;
        }
        dst->real = 0;
        break;
    case VALUE_ARRAY:
        dst->ref = src->ref;
        if (ValueArray* a = src->Array()) ++a->refCount;
        break;
    default:
        dst->ref = nullptr;
        dst->real = src->real;
        break;
    }
}

void Value_DeepCopy(Value* dst, const Value* src) {
    if (dst == src) return;
    if (!src->IsArray()) {
        Value_Copy(dst, src);
        return;
    }
    dst->kind = src->kind;
    dst->ref = src->Array() ? CopyArray(src->Array(), dst) : nullptr;
}

bool Value_GetArrayElement(Value* dst, Value* src, int32_t index) {
    ValueArray* a = HeldArray(src);
    if (!src->IsArray()) {
        Value_Copy(dst, src);
        return true;
    }
    if (a && a->owner == nullptr) a->owner = src;
    if (index == -1) {
        Value_Copy(dst, src);
        return true;
    }
    int32_t row, column;
    SplitIndex(index, &row, &column);
    if (a && row >= 0 && column >= 0 && row < a->rowCount && column < a->rows[row].length) {
        Value_Copy(dst, &a->rows[row].items[column]);
        return true;
    }
    RecordFailure(a, row, column);
    SetReal(dst, 0);
    return false;
}

void Value_SetArrayElement(Value* dst, Value* src, int32_t index) {
    if (index == -1) {
        ValueArray* sa = HeldArray(src);
        if (dst->IsArray() && sa && sa->owner == nullptr) sa->owner = src;
    }
    // src may live inside dst (dst itself, or one of its elements that moves when
    // the array grows), so take the copy before dst is touched.
    Value copy = {};
    Value_Copy(&copy, src);
    if (index == -1) {
        Value_Free(dst);
        *dst = copy;
        return;
    }
    // The copy's own reference does not make dst's array shared.
    int32_t extraRefs = (HeldArray(&copy) && HeldArray(&copy) == HeldArray(dst)) ? 1 : 0;
    ValueArray* a = WritableArray(dst, true, extraRefs);
    int32_t row, column;
    SplitIndex(index, &row, &column);
    if (row < 0 || column < 0) {
        RecordFailure(a, row, column);
        Value_Free(&copy);
        return;
    }
    Value* slot = GrowToElement(a, row, column);
    Value_Free(slot);
    *slot = copy;
}

Value* Value_ArrayElementForWrite(Value* v, int32_t index) {
    ValueArray* a = WritableArray(v, false, 0);
    int32_t row, column;
    SplitIndex(index, &row, &column);
    if (row < 0 || column < 0) {
        RecordFailure(a, row, column);
        return nullptr;
    }
    return GrowToElement(a, row, column);
}

bool ValueArrayTrail_MayEnter(const ValueArrayTrail* trail, const ValueArray* array) {
    int32_t open = 0;
    for (const ValueArrayTrail* t = trail; t != nullptr; t = t->outer, ++open)
        if (t->array == array) return false;
    return open < VALUE_NESTING_LIMIT;
}

void Value_ToText(char** cursor, char** start, int32_t* capacity, const Value* v) {
    ValueText(cursor, start, capacity, v, nullptr);
}

void Code_AppendText(char** cursor, char** start, int32_t* capacity, const char* text) {
    size_t length = std::strlen(text);
    int64_t used = *cursor - *start;
    int64_t needed = used + static_cast<int64_t>(length) + 1;
    if (*capacity < needed) {
        int64_t grown = std::max<int64_t>(2 * static_cast<int64_t>(*capacity), needed + 1);
        if (needed > INT32_MAX) MemoryManager_OutOfMemory();
        grown = std::min<int64_t>(grown, INT32_MAX);
        // The text may lie in the block being replaced.
        auto at = reinterpret_cast<uintptr_t>(text), base = reinterpret_cast<uintptr_t>(*start);
        bool inside = *start && at >= base && at < base + static_cast<uint32_t>(*capacity);
        uintptr_t offset = inside ? at - base : 0;
        *start = static_cast<char*>(MEM_REALLOC(*start, static_cast<size_t>(grown)));
        if (inside) text = *start + offset;
        *capacity = static_cast<int32_t>(grown);
        *cursor = *start + used;
    }
    std::memmove(*cursor, text, length + 1);
    *cursor += length;
}

void* Code_Alloc(int32_t size) { return size > 0 ? MEM_ALLOC(static_cast<size_t>(size), false) : nullptr; }

void Code_FreeBlock(void* block) { MEM_FREE(block); }

TextBuffer& TextBuffer::Append(const char* text) {
    if (text == nullptr) return *this;
    int64_t n = static_cast<int64_t>(std::strlen(text));
    if (static_cast<int64_t>(capacity) - length - 1 < n + 1) {
        int64_t grown = (capacity != 0 ? capacity : n + 1) * 3 / 2;
        int64_t least = (length + n + 1) * 3 / 2;
        if (grown < least) grown = least;
        if (length + n + 1 > INT32_MAX) MemoryManager_OutOfMemory();
        grown = std::min<int64_t>(grown, INT32_MAX);
        char* block = static_cast<char*>(Code_Alloc(static_cast<int32_t>(grown)));
        if (data) std::memcpy(block, data, static_cast<size_t>(capacity));
        // The text may be this buffer's own, so the old block goes only after it is copied.
        std::memcpy(block + length, text, static_cast<size_t>(n) + 1);
        Code_FreeBlock(data);
        data = block;
        capacity = static_cast<int32_t>(grown);
    } else {
        std::memmove(data + length, text, static_cast<size_t>(n) + 1);
    }
    length += static_cast<int32_t>(n);
    return *this;
}

void Value_SubInt(Value* result, const Value* v, int32_t n) {
    if (v->kind == VALUE_REAL) SetReal(result, v->real - n);
    else CopyIntoEmpty(result, v);
}

void Value_RealSub(Value* result, double x, const Value* v) {
    SetReal(result, v->IsReal() ? x - v->real : x);
}

void Value_AddInt(Value* result, const Value* v, int32_t n) {
    if (v->IsReal()) SetReal(result, v->real + n);
    else CopyIntoEmpty(result, v);
}

void Value_RealAdd(Value* result, double x, const Value* v) {
    SetReal(result, v->IsReal() ? x + v->real : x);
}

namespace {
void WriteNested(const Value* v, IBuffer* buffer, const ValueArrayTrail* trail) {
    auto kind = static_cast<int32_t>(v->kind);
    WriteNumber(buffer, eBuffer_S32, kind);
    if (kind == VALUE_REAL || kind == VALUE_STRING) {
        WriteNumber(buffer, eBuffer_F64, v->real);
        buffer->WriteString(kind == VALUE_STRING ? v->Str() : nullptr);
    } else if (kind == VALUE_ARRAY) {
        const ValueArray* a = v->Array();
        // An array met again inside itself, or past the nesting limit, is
        // written empty: the data stays finite and reads back.
        bool enter = a != nullptr && ValueArrayTrail_MayEnter(trail, a);
        int32_t rowCount = enter ? a->rowCount : 0;
        WriteNumber(buffer, eBuffer_S32, rowCount);
        const ValueArrayTrail inside{a, trail};
        for (int32_t i = 0; i < rowCount; ++i) {
            const ValueArrayRow& r = a->rows[i];
            WriteNumber(buffer, eBuffer_S32, r.length);
            for (int32_t j = 0; j < r.length; ++j) WriteNested(&r.items[j], buffer, &inside);
        }
    }
}
} // namespace

void Value_WriteToBuffer(const Value* v, IBuffer* buffer) { WriteNested(v, buffer, nullptr); }

namespace {
bool ReadNested(Value* v, IBuffer* buffer, int32_t depth) {
    auto kind = static_cast<int32_t>(ReadNumber(buffer, eBuffer_S32));
    v->kind = static_cast<uint32_t>(kind);
    v->ref = nullptr;
    v->real = 0;
    if (kind == VALUE_REAL || kind == VALUE_STRING) {
        v->real = ReadNumber(buffer, eBuffer_F64);
        char* text = buffer->ReadString();
        // A real never holds a text.
        if (kind == VALUE_STRING) v->ref = text;
        else MEM_FREE(text);
    } else if (kind == VALUE_ARRAY) {
        ValueArray* a = ValueArray_Create(v);
        v->ref = a;
        int32_t rowCount = ReadCount(buffer);
        if (rowCount == 0) return true;
        if (depth >= VALUE_NESTING_LIMIT) return false;
        a->rows = static_cast<ValueArrayRow*>(MEM_ALLOC(static_cast<size_t>(rowCount) * sizeof(ValueArrayRow), true));
        a->rowCount = rowCount;
        for (int32_t i = 0; i < rowCount; ++i) {
            ValueArrayRow& r = a->rows[i];
            int32_t length = ReadCount(buffer);
            if (length == 0) continue;
            r.items = static_cast<Value*>(MEM_ALLOC(static_cast<size_t>(length) * sizeof(Value), true));
            r.length = length;
            for (int32_t j = 0; j < length; ++j)
                if (!ReadNested(&r.items[j], buffer, depth + 1)) return false;
        }
    }
    return true;
}
} // namespace

bool Value_ReadFromBuffer(Value* v, IBuffer* buffer) {
    if (ReadNested(v, buffer, 0)) return true;
    // The elements not reached are still cleared, so the part read goes whole.
    Value_Free(v);
    *v = Value{VALUE_REAL, nullptr, 0.0};
    return false;
}

void VMDebug_WriteString(IBuffer* buffer, const char* text) {
    if (text == nullptr) text = "";
    WriteNumber(buffer, eBuffer_U32, static_cast<double>(std::strlen(text) + 1));
    buffer->WriteString(text);
}
