// Values: the engine's one variant type, its reference-counted two-dimensional
// arrays, and the small value operations the compiled game code calls.
#pragma once

#include <cstdint>

class IBuffer;

enum ValueKind : uint32_t {
    VALUE_REAL = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
};
// Only the low 24 bits of the kind word are the kind; the top bits carry marks.
constexpr uint32_t VALUE_KIND_MASK = 0xFFFFFFu;

struct ValueArray;

struct Value {
    uint32_t kind;  // low 24 bits: ValueKind
    void* ref;      // string: owned NUL-terminated UTF-8 block or null; array: ValueArray*
    double real;

    uint32_t Kind() const { return kind & VALUE_KIND_MASK; }
    bool IsReal() const { return Kind() == VALUE_REAL; }
    bool IsString() const { return Kind() == VALUE_STRING; }
    bool IsArray() const { return Kind() == VALUE_ARRAY; }
    const char* Str() const { return static_cast<const char*>(ref); }
    ValueArray* Array() const { return static_cast<ValueArray*>(ref); }
};

struct ValueArrayRow {
    int32_t length;
    Value* items;
};

struct ValueArray {
    int32_t refCount;
    ValueArrayRow* rows;
    const Value* owner; // compared by address only, never dereferenced
    int32_t rowCount;
};

// Filled by element reads and writes that fail.
struct ArrayIndexFailureRecord {
    uint8_t failed;
    int32_t row;
    int32_t column;
    int32_t rowCount;
    int32_t rowLength; // -1 when the addressed row does not exist
};
extern ArrayIndexFailureRecord ArrayIndexFailure;

// Combined element index = row * 32000 + column; -1 is the whole value.
constexpr int32_t ARRAY_ROW_STRIDE = 32000;

// Used by the compiled game code to build strings.
struct TextBuffer {
    char* data = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;

    TextBuffer& Append(const char* text);
};

ValueArray* ValueArray_Create(const Value* owner);
ValueArray* ValueArray_Clone(ValueArray* array, const Value* newOwner);

void Value_Free(Value* v);
void Value_Copy(Value* dst, const Value* src);
void Value_DeepCopy(Value* dst, const Value* src);
bool Value_GetArrayElement(Value* dst, Value* src, int32_t index);
void Value_SetArrayElement(Value* dst, Value* src, int32_t index);
Value* Value_ArrayElementForWrite(Value* v, int32_t index);

void Value_WriteToBuffer(const Value* v, IBuffer* buffer);
void Value_ReadFromBuffer(Value* v, IBuffer* buffer);
void VMDebug_WriteString(IBuffer* buffer, const char* text);

// Growable text held in three variables of the caller.
void Value_ToText(char** cursor, char** start, int32_t* capacity, const Value* v);
void Code_AppendText(char** cursor, char** start, int32_t* capacity, const char* text);

void* Code_Alloc(int32_t size);
void Code_FreeBlock(void* block);

// Mixed arithmetic of the compiled game code; result must be empty.
void Value_SubInt(Value* result, const Value* v, int32_t n);
void Value_RealSub(Value* result, double x, const Value* v);
void Value_AddInt(Value* result, const Value* v, int32_t n);
void Value_RealAdd(Value* result, double x, const Value* v);
