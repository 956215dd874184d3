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
    uint32_t debugHandle; // the debugger's name for the array; 0 until it is given one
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

// A new array: reference count 1, the given owner, no rows.
ValueArray* ValueArray_Create(const Value* owner);
// A copy with count 1 and the new owner; the caller's reference to `array`
// moves to the clone. Null gives null.
ValueArray* ValueArray_Clone(ValueArray* array, const Value* newOwner);

// result becomes an array of one row holding the count reals of values.
void Value_SetRealArray(Value* result, int32_t count, const double* values);
// Value_Free of a string or an array: what it holds, released.
void Value_FreeHeld(Value* v);
// Releases what v holds: a string's block (v stays a string without text) or
// one reference to its array (v becomes real, its real field untouched).
// Inline for a real, which holds nothing: most values are reals.
inline void Value_Free(Value* v) {
    if (v->Kind() != VALUE_REAL) Value_FreeHeld(v);
}
// dst becomes a copy of src. dst's array or string is not released first: the
// caller frees dst when it may hold an array, or a string while src is not one.
// A string block already in dst is reused when the text fits.
void Value_Copy(Value* dst, const Value* src);
// As Value_Copy, but an array is cloned (owner dst); nested arrays are shared.
void Value_DeepCopy(Value* dst, const Value* src);
// dst (empty) gets the element, or src whole for index -1 or a non-array src.
// Out of range: dst is real 0, ArrayIndexFailure is filled, false.
bool Value_GetArrayElement(Value* dst, Value* src, int32_t index);
// Assignment into a variable with an optional index; src may be dst itself or
// one of its elements. The array's owner writes in place even when it is shared.
void Value_SetArrayElement(Value* dst, Value* src, int32_t index);
// The element slot to write into, growing the array and unsharing it first;
// null for a negative row or column.
Value* Value_ArrayElementForWrite(Value* v, int32_t index);

// Arrays holding arrays are followed this many levels deep at most: deeper
// stored data is damaged and refused, deeper text is elided, so neither can
// exhaust the stack.
constexpr int32_t VALUE_NESTING_LIMIT = 64;

// The arrays a walk through nested values is inside, innermost first; each
// level of the walk keeps its link on its own stack frame.
struct ValueArrayTrail {
    const ValueArray* array;
    const ValueArrayTrail* outer;
};
// False when the walk along trail (null: at the top) must not go into array:
// the trail holds it already (an array that holds itself) or is
// VALUE_NESTING_LIMIT arrays deep.
bool ValueArrayTrail_MayEnter(const ValueArrayTrail* trail, const ValueArray* array);

// The binary form of a value: kind word, then the real and string, or the rows.
void Value_WriteToBuffer(const Value* v, IBuffer* buffer);
// Reads that form into v, overwriting it without releasing what it held.
// False, with v real 0, when arrays nest deeper than VALUE_NESTING_LIMIT; the
// buffer's position is then somewhere inside the refused value.
bool Value_ReadFromBuffer(Value* v, IBuffer* buffer);
// Length + 1 as an unsigned 32-bit number, then the text.
void VMDebug_WriteString(IBuffer* buffer, const char* text);

// Growable text held in three variables of the caller (write cursor, block
// start, capacity); all three may start null/0. The cursor rests on the NUL.
// An array met again inside itself, or nested deeper than VALUE_NESTING_LIMIT,
// appears as "{ ... }".
void Value_ToText(char** cursor, char** start, int32_t* capacity, const Value* v);
void Code_AppendText(char** cursor, char** start, int32_t* capacity, const char* text);

// Uncleared engine block for the compiled game code.
void* Code_Alloc(int32_t size);
void Code_FreeBlock(void* block);

// Mixed arithmetic of the compiled game code; result must be empty.
void Value_SubInt(Value* result, const Value* v, int32_t n);
void Value_RealSub(Value* result, double x, const Value* v);
void Value_AddInt(Value* result, const Value* v, int32_t n);
void Value_RealAdd(Value* result, double x, const Value* v);
