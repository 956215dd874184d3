/*
 * Runs container bytecode on a byte stack that grows downwards. VM_Execute checks the code, sets
 * up a VMContext and loops: Quick handles the common number, variable and branch instructions, and
 * VM_ExecuteInstruction passes the rest to the Do functions, which take the stack pointer and
 * return the new one. Script calls stay in the same loop by laying a CallFrame over their
 * arguments, while builtins may start a nested VM_Execute. Positions that must survive a move of
 * the stack are kept as distances from its top. Errors go through VM_Error, which unwinds the
 * frames and ends the loop.
 */
#include "code/VM_Exec.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Native.h"
#include "code/Code_Text.h"
#include "code/Code_Variable.h"
#include "code/Code_With.h"
#include "code/VM_Debug.h"
#include "extension/Extension_Main.h"
#include "function/Function_Math.h"
#include "object/Object_Instance.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

// The context of the innermost running VM_Execute. A nested run sets it to null when it ends, so
// the code around a call has to put its own context back.
VMContext* g_VMContext = nullptr;
bool g_VMTrace = false;

namespace {

// The VM stack never grows past this; deeper recursion is an error.
constexpr int32_t kStackLimit = 64 * 1024 * 1024;

// The number of lists in s_pool that are in use; the lists at and above this index are free to be
// handed out.
int32_t s_poolDepth = 0;
int32_t s_nesting = 0; // VM_Execute calls running
// Variable lists for locals, one per running frame, kept for reuse. They are held by pointer, so a
// list stays where it is when the vector grows.
std::vector<CVariableList*> s_pool;
// Counts branches over all running code; every 4096th lets the message pump run.
uint32_t s_branchCounter = 0;
// The bytes the last finished run left on its stack, not counting a delivered result.
int64_t s_leftover = 0;

// A script call's record on the VM stack, in place of its arguments.
struct CallFrame {
    int32_t pc;
    Instance* self;
    Instance* other;
    VMBuffer* code;
    VMBuffer* debugTable;
    const char* source;
    const char* name;
    int32_t argumentCount;
    int64_t callerFrame; // distance of the caller's frame pointer from the stack top
    CVariableList* locals;
    // The caller's own arguments, put aside while the script uses the global Argument array.
    Value arguments[ARGUMENT_COUNT];
};

// A with-block on the VM stack: the pair it restores and the instances still
// to visit, in visiting order.
struct WithBlock {
    Instance* savedSelf;
    Instance* savedOther;
    Instance** list; // engine block, null when nothing is left to visit
    int32_t count;
    int32_t next;
    int64_t outer; // the enclosing block's distance from the top, 0 for none
};

// Stack items are packed at their own sizes, so a double or a Value may lie at an address not
// aligned for it. Copying the bytes avoids a misaligned access.
template <typename T> T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> void Store(uint8_t* p, const T& v) { std::memcpy(p, &v, sizeof v); }

// The fixed end of the stack. Grow keeps the used part against this end, so a distance from it
// stays valid when an address does not.
uint8_t* StackTop(const VMContext* c) { return c->stackBase + c->stackSize; }

// The lowest address the running code may pop up to: its frame record, or
// the innermost with-block inside the frame.
uint8_t* PopLimit(const VMContext* c) {
    // A with-block opened in this frame lies below the frame record. Items above the block belong
    // to the code around it and must not be popped from inside the body.
    if (c->withTop != 0) {
        uint8_t* block = StackTop(c) - c->withTop;
        if (block < c->framePointer) return block;
    }
    return c->framePointer;
}

void Stop(VMContext* c);

// The running code's stack is used up (endless recursion, mostly).
void StackOverflow(VMContext* c) { VM_Error(c, "Stack overflow... %s", c->name != nullptr ? c->name : ""); }

// Checks that bytes can be popped at sp without passing PopLimit. On false the error has been
// raised and the code stopped, so the caller just returns its sp.
bool Holds(VMContext* c, const uint8_t* sp, int64_t bytes) {
    if (PopLimit(c) - sp >= bytes) return true;
    VM_Error(c, "Stack underflow in %s at %d", c->name != nullptr ? c->name : "", c->pc - 4);
    return false;
}

// Converting a NaN or an out-of-range double to an integer is undefined in C++, so NaN gives 0 and
// values beyond the range stop at its ends.
int64_t TruncLong(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2233720368547758e18) return INT64_MAX;
    if (x <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(x);
}
int32_t TruncInt(double x) { return static_cast<int32_t>(TruncLong(x)); }

char* Format(const char* format, ...) KL_PRINTF(1, 2);
// For single numbers only: text beyond 63 characters is cut. The copy returned belongs to the
// caller.
char* Format(const char* format, ...) {
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return VM_StrDup(text);
}

// Only the exact text "true" counts; "True", "1" and null are all false.
bool IsTrueText(const char* s) { return s != nullptr && std::strcmp(s, "true") == 0; }

// ---------------------------------------------------------------- operands

enum OperandKind { NUM_DOUBLE, NUM_FLOAT, NUM_INT, NUM_LONG, NUM_BOOL, NUM_STRING, NUM_BAD };

// A stack item in a common form: doubles and floats use d, integers and bools use l, strings use
// s. fromValue records that the item was a Value, which makes an arithmetic result a Value too.
struct Operand {
    OperandKind kind;
    bool fromValue;
    double d;
    int64_t l;
    char* s; // owned
};

// Reads the item of type at p; false (after the error) for an array or a
// malformed Value.
bool ReadOperand(VMContext* c, uint32_t type, const uint8_t* p, Operand* o, const char* malformed) {
    // Everything is cleared first, so Release may be called on an operand of any kind.
    o->fromValue = false;
    o->s = nullptr;
    o->d = 0;
    o->l = 0;
    switch (type) {
    case VM_DOUBLE: o->kind = NUM_DOUBLE; o->d = Load<double>(p); return true;
    case VM_FLOAT: o->kind = NUM_FLOAT; o->d = Load<float>(p); return true;
    case VM_INT: o->kind = NUM_INT; o->l = Load<int32_t>(p); return true;
    case VM_LONG: o->kind = NUM_LONG; o->l = Load<int64_t>(p); return true;
    // Any nonzero bool becomes 1, so the bitwise operators on two bools give 0 or 1.
    case VM_BOOL: o->kind = NUM_BOOL; o->l = Load<int32_t>(p) != 0; return true;
    // The text is not copied: it now belongs to the operand, and the caller either releases it or
    // moves it into the result.
    case VM_STRING: o->kind = NUM_STRING; o->s = Load<char*>(p); return true;
    case VM_VARIABLE: {
        Value v = Load<Value>(p);
        o->fromValue = true;
        if (v.IsReal()) {
            o->kind = NUM_DOUBLE;
            o->d = v.real;
            return true;
        }
        if (v.IsString()) {
            o->kind = NUM_STRING;
            o->s = static_cast<char*>(v.ref);
            return true;
        }
        o->kind = NUM_BAD;
        VM_Error(c, "%s", v.IsArray() ? "illegal array use" : (malformed != nullptr ? malformed : "Malformed variable"));
        return false;
    }
    // An unknown type raises no error here; callers find NUM_BAD and report it in their own words.
    default: o->kind = NUM_BAD; return true;
    }
}

void Release(Operand* o) {
    // Clearing the pointer keeps a second Release from freeing the same text.
    MEM_FREE(o->s);
    o->s = nullptr;
}

// Raw floats and bools are left out: DoBinary refuses them, apart from and, or and xor of two
// bools.
bool IsNumber(OperandKind k) { return k == NUM_DOUBLE || k == NUM_INT || k == NUM_LONG; }

// Writes a result of type over the two operands (sizes of both given).
uint8_t* PutResult(uint8_t* sp, int32_t operandBytes, bool asValue, uint32_t type, double d, int64_t l, char* s) {
    // The result ends where the operands ended, so sp moves up by the difference in size. Two ints
    // take 8 bytes and give one of 4, so sp rises by 4. A Value result comes from at least one
    // Value operand, so sp does not move down.
    if (asValue) {
        sp += operandBytes - int32_t(sizeof(Value));
        // The type is tested as well as s, because a null s with VM_STRING is an empty text and
        // must not turn into the number 0.
        Value v = s != nullptr || type == VM_STRING ? Value{VALUE_STRING, s, 0.0} : Value{VALUE_REAL, nullptr, 0.0};
        if (type == VM_DOUBLE) v.real = d;
        else if (type == VM_INT || type == VM_LONG || type == VM_BOOL) v.real = double(l);
        Store(sp, v);
        return sp;
    }
    sp += operandBytes - VM_StackSize(type);
    switch (type) {
    case VM_DOUBLE: Store(sp, d); break;
    case VM_LONG: Store(sp, l); break;
    case VM_STRING: Store(sp, s); break;
    default: Store(sp, int32_t(l)); break;
    }
    return sp;
}

struct ArithNames {
    // add joins strings and mul repeats them, so those two have no such message and fall back to
    // error for a mix they cannot handle.
    const char* string; // refusing strings; null when the operation takes them
    const char* error;
};

ArithNames NamesOf(uint32_t op) {
    switch (op) {
    case VMOP_ADD: return {nullptr, "DoAdd :: Execution Error"};
    case VMOP_SUB: return {"DoSub :: Execution Engine - Cannot operate on string type", "DoSub:: Execution Error"};
    case VMOP_MUL: return {nullptr, "DoMul :: Execution Error"};
    case VMOP_DIV: return {"DoDiv :: Execution Engine - Cannot operate on string type", "DoDiv :: Execution Error"};
    case VMOP_REM: return {"DoRem :: Execution Engine - Cannot operate on string type", "DoRem :: Execution Error"};
    case VMOP_MOD: return {"DoMod :: Execution Engine - Cannot operate on string type", "DoMod :: Execution Error"};
    case VMOP_AND: return {"DoAnd :: Execution Engine - Cannot operate on string type", "DoAnd :: Execution Error"};
    case VMOP_OR: return {"DoOr :: Execution Engine - Cannot operate on string type", "DoOr :: Execution Error"};
    case VMOP_XOR: return {"DoXor :: Execution Engine - Cannot operate on string type", "DoXor :: Execution Error"};
    case VMOP_SHL: return {"DoShl :: Execution Engine - Cannot operate on string type", "DoShl :: Execution Error"};
    default: return {"DoShr :: Execution Engine - Cannot operate on string type", "DoShr :: Execution Error"};
    }
}

char* Repeat(const char* text, int64_t times) {
    // An empty text or a count of 0 or less gives null, which stands for the empty string. "ab"
    // three times takes 7 bytes with the end mark.
    size_t n = text != nullptr ? std::strlen(text) : 0;
    if (times <= 0 || n == 0) return nullptr;
    char* out = static_cast<char*>(MEM_ALLOC(n * size_t(times) + 1, false));
    for (int64_t i = 0; i < times; ++i) std::memcpy(out + n * size_t(i), text, n);
    out[n * size_t(times)] = '\0';
    return out;
}

// VM_StackSize of a type nibble, for the quick paths.
constexpr int8_t kStackSizes[16] = {8, 4, 4, 8, 4, int8_t(sizeof(Value)), 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The real of a Value holding one, or an int or double item, for the loops'
// common case; false for anything else.
[[gnu::always_inline]] inline bool PlainReal(uint32_t type, const uint8_t* p, double* out) {
    // Float, long and bool items are turned away here and go through ReadOperand, which keeps
    // their kinds apart.
    switch (type) {
    case VM_DOUBLE: *out = Load<double>(p); return true;
    case VM_INT: *out = double(Load<int32_t>(p)); return true;
    case VM_VARIABLE: {
        // Field by field: a Value just stored in parts is not loaded whole.
        const uint32_t kind = Load<uint32_t>(p + offsetof(Value, kind));
        *out = Load<double>(p + offsetof(Value, real));
        return (kind & VALUE_KIND_MASK) == VALUE_REAL;
    }
    default: return false;
    }
}

// A real Value stored field by field, so none is assembled on the side and
// copied whole.
[[gnu::always_inline]] inline void StoreReal(uint8_t* p, double d) {
    // All three parts are written, so no old pointer from the stack is left in ref.
    Store(p + offsetof(Value, kind), uint32_t(VALUE_REAL));
    Store(p + offsetof(Value, ref), static_cast<void*>(nullptr));
    Store(p + offsetof(Value, real), d);
}

// add, sub and mul of a real Value and a real, Value or int: the result is a
// real Value as DoBinary gives it, without its general operand handling.
// Two ints give the int of the low 32 bits, as DoBinary wraps them.
[[gnu::always_inline]] inline bool QuickArithmetic(uint32_t op, uint32_t rt, uint32_t lt, uint8_t** sp) {
    // Nothing is changed before success is certain, so after false the caller can run the general
    // path on the same operands.
    if (op != VMOP_ADD && op != VMOP_SUB && op != VMOP_MUL) return false;
    if (rt == VM_INT && lt == VM_INT) {
        // The right operand was pushed last and lies on top. For 7 - 3, r is 3 and l is 7.
        // Unsigned arithmetic makes overflow wrap: 2147483647 + 1 gives -2147483648.
        uint32_t r = Load<uint32_t>(*sp), l = Load<uint32_t>(*sp + 4);
        *sp += 4;
        Store(*sp, int32_t(op == VMOP_ADD ? l + r : op == VMOP_SUB ? l - r : l * r));
        return true;
    }
    // Two raw operands must give a raw result, while this path stores a Value; such pairs are left
    // to DoBinary.
    if (rt != VM_VARIABLE && lt != VM_VARIABLE) return false;
    int32_t rs = kStackSizes[rt], ls = kStackSizes[lt];
    double r, l;
    if (!PlainReal(rt, *sp, &r) || !PlainReal(lt, *sp + rs, &l)) return false;
    double d = op == VMOP_ADD ? l + r : op == VMOP_SUB ? l - r : l * r;
    *sp += rs + ls - int32_t(sizeof(Value));
    // Both operands were read before sp moved, so the result may overwrite them. Neither owned any
    // memory, so nothing has to be freed.
    StoreReal(*sp, d);
    return true;
}

// Takes the right operand from the top and the left from beneath it, and leaves one result in
// their place. Strings are dealt with first, then pairs of bools, then numbers in the widest type
// of the two.
uint8_t* DoBinary(VMContext* c, uint32_t word, uint8_t* sp) {
    uint32_t op = VM_Opcode(word);
    uint32_t rt = VM_Types(word) & 0xF, lt = VM_Types(word) >> 4;
    int32_t rs = VM_StackSize(rt), ls = VM_StackSize(lt);
    ArithNames names = NamesOf(op);
    // A size of 0 means a type that cannot be an operand, such as VM_EMPTY; without a size the
    // second operand could not be found.
    if (rs == 0 || ls == 0) return VM_Error(c, "%s", names.error), sp;
    if (!Holds(c, sp, rs + ls)) return sp;
    if (QuickArithmetic(op, rt, lt, &sp)) return sp;
    const char* malformed = op == VMOP_MUL ? "Variable is malformed" : nullptr;
    Operand r, l;
    if (!ReadOperand(c, rt, sp, &r, malformed) || !ReadOperand(c, lt, sp + rs, &l, malformed)) return sp;
    bool asValue = r.fromValue || l.fromValue;
    int32_t bytes = rs + ls;

    if (r.kind == NUM_STRING || l.kind == NUM_STRING) {
        char* s = nullptr;
        bool ok = true;
        if (op == VMOP_ADD && r.kind == NUM_STRING && l.kind == NUM_STRING) {
            // The left text was pushed first and comes first: "ab" then "cd" gives "abcd".
            s = VM_StrConcat(l.s, r.s);
        } else if (op == VMOP_MUL && r.kind == NUM_STRING && IsNumber(l.kind)) {
            // The number has to be the left operand: 3 * "ab" gives "ababab", while "ab" * 3 is an
            // error. A fractional count is cut, so 2.7 repeats twice.
            s = Repeat(r.s, l.kind == NUM_DOUBLE ? TruncLong(l.d) : l.l);
        } else {
            ok = false;
        }
        // Both source texts left the stack with ReadOperand and are freed whether the operation
        // worked or not.
        Release(&r);
        Release(&l);
        if (!ok) return VM_Error(c, "%s", names.string != nullptr ? names.string : names.error), sp;
        return PutResult(sp, bytes, asValue, VM_STRING, 0, 0, s);
    }

    // Two bools stay a bool for these three operators; with any other operator they are refused
    // just below.
    bool bools = r.kind == NUM_BOOL && l.kind == NUM_BOOL;
    if (bools && (op == VMOP_AND || op == VMOP_OR || op == VMOP_XOR)) {
        int64_t x = op == VMOP_AND ? (l.l & r.l) : op == VMOP_OR ? (l.l | r.l) : (l.l ^ r.l);
        return PutResult(sp, bytes, asValue, VM_BOOL, 0, x, nullptr);
    }
    if (!IsNumber(r.kind) || !IsNumber(l.kind)) return VM_Error(c, "%s", names.error), sp;

    bool dbl = r.kind == NUM_DOUBLE || l.kind == NUM_DOUBLE;
    // One double makes the result a double, else one long makes it a long. A Value holding a
    // number counts as a double.
    uint32_t type = dbl ? VM_DOUBLE : (r.kind == NUM_LONG || l.kind == NUM_LONG) ? VM_LONG : VM_INT;
    double ld = l.kind == NUM_DOUBLE ? l.d : double(l.l), rd = r.kind == NUM_DOUBLE ? r.d : double(r.l);
    // Integer forms of both operands are prepared too, because div, rem and the bit operators work
    // on them; doubles lose their fraction here.
    int64_t li = l.kind == NUM_DOUBLE ? TruncLong(l.d) : l.l, ri = r.kind == NUM_DOUBLE ? TruncLong(r.d) : r.l;
    double d = 0;
    int64_t x = 0;
    // Cuts an int result to 32 bits, so 65536 * 65536 gives 0. The sums are made unsigned because
    // signed overflow is undefined.
    auto wrap = [type](uint64_t v) { return type == VM_INT ? int64_t(int32_t(uint32_t(v))) : int64_t(v); };
    switch (op) {
    case VMOP_ADD: d = ld + rd; x = wrap(uint64_t(li) + uint64_t(ri)); break;
    case VMOP_SUB: d = ld - rd; x = wrap(uint64_t(li) - uint64_t(ri)); break;
    case VMOP_MUL: d = ld * rd; x = wrap(uint64_t(li) * uint64_t(ri)); break;
    case VMOP_DIV:
        // For doubles, a divisor closer to 0 than 1e-10 already counts as zero.
        if (dbl ? std::fabs(rd) < 1e-10 : ri == 0) return VM_Error(c, "DoDiv :: Divide by zero"), sp;
        d = ld / rd;
        // A real divisor may truncate to 0: the integer quotient is only for integers.
        if (!dbl) x = ri == -1 ? wrap(0 - uint64_t(li)) : wrap(uint64_t(li / ri));
        break;
    // rem is the whole quotient, not a remainder: 7 rem 2 gives 3. Both sides are cut to integers
    // first, so 7.9 rem 2 also gives 3 and a divisor of 0.5 is a division by zero.
    case VMOP_REM:
        if (ri == 0) return VM_Error(c, "DoRem :: Divide by zero"), sp;
        // Dividing the smallest 64-bit integer by -1 overflows, so -1 is handled as a wrapping
        // negation.
        x = ri == -1 ? int64_t(0 - uint64_t(li)) : li / ri;
        // The double result takes the quotient at its full 64 bits, before the cut that only an
        // int result needs.
        d = double(x);
        x = wrap(uint64_t(x));
        break;
    case VMOP_MOD:
        if (dbl ? std::fabs(rd) < 1e-10 : ri == 0) return VM_Error(c, "DoMod :: Divide by zero"), sp;
        // The sign follows the left operand, for doubles and integers alike: -7 mod 3 gives -1.
        d = std::fmod(ld, rd);
        if (!dbl) x = ri == -1 ? 0 : wrap(uint64_t(li % ri));
        break;
    // Doubles are cut to integers and the result goes back to a double: 6.9 & 3 is 6 & 3, which
    // gives 2.
    case VMOP_AND: x = li & ri; d = double(x); break;
    case VMOP_OR: x = li | ri; d = double(x); break;
    case VMOP_XOR: x = li ^ ri; d = double(x); break;
    case VMOP_SHL:
    case VMOP_SHR: {
        bool narrow = type == VM_INT;
        // The count is masked to the width, because a C++ shift by the width or more is undefined.
        // Shifting an int by 33 shifts it by 1; doubles are shifted as 64-bit integers.
        int64_t count = narrow ? (ri & 31) : (ri & 63);
        if (op == VMOP_SHL) x = narrow ? int64_t(int32_t(uint32_t(li) << count)) : int64_t(uint64_t(li) << count);
        else x = narrow ? int64_t(int32_t(li) >> count) : (li >> count);
        d = double(x);
        break;
    }
    default: return VM_Error(c, "%s", names.error), sp;
    }
    return PutResult(sp, bytes, asValue, type, d, x, nullptr);
}

// Orders two texts: a null one equals an empty one and is greater than any other.
int32_t CompareTexts(const char* a, const char* b) {
    bool na = a == nullptr || *a == '\0', nb = b == nullptr || *b == '\0';
    // Null against a non-empty text is settled before the general test, so null against "a" gives
    // 1 while "" against "a" gives a negative number.
    if (a == nullptr && !nb) return 1;
    if (b == nullptr && !na) return -1;
    if (na && nb) return 0;
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
}

// Replaces two items with a raw 4-byte bool, even when they are Values, since that is what the
// conditional branches pop.
uint8_t* DoCompare(VMContext* c, uint32_t word, uint8_t* sp) {
    uint32_t op = VM_Opcode(word);
    uint32_t rt = VM_Types(word) & 0xF, lt = VM_Types(word) >> 4;
    int32_t rs = VM_StackSize(rt), ls = VM_StackSize(lt);
    if (rs == 0 || ls == 0) return VM_Error(c, "DoSet :: Invalid comparison type"), sp;
    if (!Holds(c, sp, rs + ls)) return sp;
    Operand r, l;
    double rq, lq;
    if ((rt == VM_VARIABLE || lt == VM_VARIABLE) && PlainReal(rt, sp, &rq) && PlainReal(lt, sp + rs, &lq)) {
        // A real Value with a real, Value or int: h as below, without the operands' general handling.
        r = Operand{NUM_DOUBLE, false, rq, 0, nullptr};
        l = Operand{NUM_DOUBLE, false, lq, 0, nullptr};
    } else if (!ReadOperand(c, rt, sp, &r, nullptr) || !ReadOperand(c, lt, sp + rs, &l, nullptr)) {
        return sp;
    }
    double h = 0;
    const double e = g_MathEpsilon;
    bool result = false;
    // h gets the sign of left against right. Texts are compared exactly, without the epsilon used
    // for numbers.
    if (r.kind == NUM_STRING && l.kind == NUM_STRING) {
        h = CompareTexts(l.s, r.s);
        Release(&r);
        Release(&l);
        switch (op) {
        case VMOP_SLT: result = h < 0; break;
        case VMOP_SLE: result = h <= 0; break;
        case VMOP_SEQ: result = h == 0; break;
        case VMOP_SNE: result = h != 0; break;
        case VMOP_SGE: result = h >= 0; break;
        default: result = h > 0; break;
        }
        return PutResult(sp, rs + ls, false, VM_BOOL, 0, result, nullptr);
    }
    if (r.kind == NUM_STRING || l.kind == NUM_STRING || r.kind == NUM_BAD || l.kind == NUM_BAD) {
        Release(&r);
        Release(&l);
        VM_Error(c, "DoSet :: Invalid comparison type");
        return PutResult(sp, rs + ls, false, VM_BOOL, 0, 0, nullptr);
    }
    // Bools count as integers here and enter the difference as 0 or 1.
    bool lInt = l.kind != NUM_DOUBLE && l.kind != NUM_FLOAT, rInt = r.kind != NUM_DOUBLE && r.kind != NUM_FLOAT;
    if ((l.kind == NUM_INT || l.kind == NUM_BOOL) && (r.kind == NUM_INT || r.kind == NUM_BOOL)) {
        h = double(int32_t(uint32_t(l.l) - uint32_t(r.l)));
    } else {
        h = (lInt ? double(l.l) : l.d) - (rInt ? double(r.l) : r.d);
        // A bool against a float or double ignores a difference below 1: true against 1.4 gives h
        // = -0.4, which becomes 0 and so compares as equal.
        if ((l.kind == NUM_BOOL && !rInt) || (r.kind == NUM_BOOL && !lInt)) h = std::trunc(h);
    }
    // Numbers closer than the epsilon count as equal: with an epsilon of 0.01, 5 and 5.005 satisfy
    // seq. The epsilon has to be above 0, or seq would fail for equal numbers. A NaN difference
    // makes all six comparisons false.
    switch (op) {
    case VMOP_SLT: result = h < -e; break;
    case VMOP_SLE: result = h <= e; break;
    case VMOP_SEQ: result = -e < h && h < e; break;
    case VMOP_SNE: result = h < -e || h > e; break;
    case VMOP_SGE: result = h >= -e; break;
    default: result = h > e; break;
    }
    return PutResult(sp, rs + ls, false, VM_BOOL, 0, result, nullptr);
}

// Works in place, because neg and not leave the item's type and size as they are.
uint8_t* DoUnary(VMContext* c, uint32_t word, uint8_t* sp) {
    uint32_t op = VM_Opcode(word);
    uint32_t t = VM_Types(word) & 0xF;
    int32_t size = VM_StackSize(t);
    const char* stringError = op == VMOP_NEG ? "DoNeg :: Execution Engine - Cannot operate on string type"
                                           : "DoNot :: Execution Engine - Cannot operate on string type";
    if (size == 0) return VM_Error(c, "%s", stringError), sp;
    if (!Holds(c, sp, size)) return sp;
    switch (t) {
    case VM_DOUBLE: {
        double x = Load<double>(sp);
        // not on a double inverts the bits of its whole part: 5.7 becomes ~5, which is -6.
        Store(sp, op == VMOP_NEG ? -x : double(~TruncLong(x)));
        break;
    }
    case VM_FLOAT: {
        float x = Load<float>(sp);
        Store(sp, op == VMOP_NEG ? -x : float(~TruncInt(x)));
        break;
    }
    case VM_INT: {
        int32_t x = Load<int32_t>(sp);
        // Negating through unsigned keeps the smallest int defined: -2147483648 stays as it is.
        Store(sp, op == VMOP_NEG ? int32_t(0 - uint32_t(x)) : ~x);
        break;
    }
    case VM_LONG: {
        int64_t x = Load<int64_t>(sp);
        Store(sp, op == VMOP_NEG ? int64_t(0 - uint64_t(x)) : ~x);
        break;
    }
    case VM_BOOL: {
        int32_t x = Load<int32_t>(sp);
        // not on a bool is logical, giving 0 or 1, unlike the bitwise not of ints; neg turns a 1
        // into -1.
        Store(sp, op == VMOP_NEG ? int32_t(0 - uint32_t(x)) : int32_t(x == 0));
        break;
    }
    case VM_VARIABLE: {
        Value v = Load<Value>(sp);
        if (v.IsString()) return VM_Error(c, "%s", stringError), sp;
        if (!v.IsReal()) return VM_Error(c, "%s", v.IsArray() ? "illegal array use" : "Malformed variable"), sp;
        v.real = op == VMOP_NEG ? -v.real : double(~TruncLong(v.real));
        Store(sp, v);
        break;
    }
    default: VM_Error(c, "%s", stringError); break;
    }
    return sp;
}

// ---------------------------------------------------------------- conversion

uint8_t* DoConv(VMContext* c, uint32_t word, uint8_t* sp) {
    // The low nibble is the type on the stack, the high nibble the type wanted.
    uint32_t from = VM_Types(word) & 0xF, to = VM_Types(word) >> 4;
    int32_t fs = VM_StackSize(from), ts = VM_StackSize(to);
    // Converting a type to itself is refused like an unknown type.
    if (fs == 0 || ts == 0 || from == to) return VM_Error(c, "DoConv :: Execution Error"), sp;
    if (!Holds(c, sp, fs)) return sp;
    // The repeat loop's test of its counter.
    if (from == VM_INT && to == VM_BOOL) {
        Store(sp, int32_t(Load<int32_t>(sp) != 0));
        return sp;
    }
    Operand o;
    if (!ReadOperand(c, from, sp, &o, nullptr)) return sp;
    if (from == VM_VARIABLE && o.kind == NUM_BAD) return VM_Error(c, "Malformed variable"), sp;
    // The new item ends where the old one ended. Going from int to double moves sp down by 4; the
    // executor's reserve below sp leaves room for that without a call to Grow.
    sp += fs - ts;

    // A string source (raw or in a Value) is consumed unless it moves into the result.
    bool isText = o.kind == NUM_STRING;
    double real = o.kind == NUM_DOUBLE || o.kind == NUM_FLOAT ? o.d : double(o.l);
    switch (to) {
    case VM_DOUBLE:
        // strtod takes the number the text starts with: "12abc" gives 12, and a text without one
        // gives 0. A raw float loses its fraction on this way, so 2.75 becomes 2.0.
        if (isText) real = o.s != nullptr ? std::strtod(o.s, nullptr) : 0.0;
        else if (from == VM_FLOAT) real = double(TruncInt(o.d));
        Release(&o);
        Store(sp, real);
        break;
    case VM_FLOAT:
        if (isText) real = o.s != nullptr ? std::strtod(o.s, nullptr) : 0.0;
        Release(&o);
        Store(sp, float(real));
        break;
    case VM_INT: {
        // Texts are read as whole decimal numbers up to the first other character, so "3.9" gives
        // 3. Larger numbers keep their low 32 bits.
        int32_t x = isText ? (o.s != nullptr ? int32_t(std::strtoll(o.s, nullptr, 10)) : 0)
                  : (o.kind == NUM_DOUBLE || o.kind == NUM_FLOAT) ? TruncInt(o.d) : int32_t(o.l);
        Release(&o);
        Store(sp, x);
        break;
    }
    case VM_LONG: {
        int64_t x = isText ? (o.s != nullptr ? int64_t(std::strtoll(o.s, nullptr, 10)) : 0)
                  : (o.kind == NUM_DOUBLE || o.kind == NUM_FLOAT) ? TruncLong(o.d) : o.l;
        Release(&o);
        Store(sp, x);
        break;
    }
    case VM_BOOL: {
        bool b;
        // A number in a Value is true when its size exceeds 0.5, a raw double or float only when
        // it is above 0.5: -1 is true in a Value and false as a raw double.
        if (isText) b = IsTrueText(o.s);
        else if (from == VM_VARIABLE) b = std::fabs(o.d) > 0.5;
        else if (o.kind == NUM_DOUBLE || o.kind == NUM_FLOAT) b = o.d > 0.5;
        else b = o.l != 0;
        Release(&o);
        Store(sp, int32_t(b));
        break;
    }
    case VM_VARIABLE:
        // The text moves into the Value without a copy, which is why this case does not release
        // the operand.
        if (isText) Store(sp, Value{VALUE_STRING, o.s, 0.0});
        else Store(sp, Value{VALUE_REAL, nullptr, real});
        break;
    case VM_STRING: {
        // A text source passes its pointer on; the other sources make a new text. %g keeps six
        // significant digits, so 1234567.0 becomes "1.23457e+06".
        char* s;
        if (isText) s = o.s;
        else if (o.kind == NUM_DOUBLE || o.kind == NUM_FLOAT) s = Format("%g", o.d);
        else if (from == VM_BOOL) s = VM_StrDup(o.l != 0 ? "true" : "false");
        else if (from == VM_LONG) s = Format("%" PRId64, o.l);
        else s = Format("%d", int32_t(o.l));
        Store(sp, s);
        break;
    }
    default: break;
    }
    return sp;
}

// ---------------------------------------------------------------- constants and stack

uint8_t* DoPushConstant(VMContext* c, uint32_t word, uint8_t* sp, const uint8_t* operand) {
    // Pushes at most 8 bytes. The executor keeps VM_STACK_RESERVE bytes free before each
    // instruction, so small pushes do not call Grow.
    uint32_t t = VM_Types(word) & 0xF;
    switch (t) {
    case VM_DOUBLE:
    case VM_LONG: sp -= 8; std::memcpy(sp, operand, 8); break;
    case VM_FLOAT:
    case VM_INT:
    case VM_BOOL: sp -= 4; std::memcpy(sp, operand, 4); break;
    case VM_STRING: {
        uint32_t index = Load<uint32_t>(operand);
        // Comparing as unsigned also turns a negative index away; an index outside the table
        // pushes a null text.
        const char* text = index < uint32_t(c->code->m_stringCount) ? c->code->m_strings[index] : nullptr;
        sp -= 8;
        // The stack gets a copy of its own, since popping a string frees it and the code's table
        // has to outlive that.
        Store(sp, VM_StrDup(text));
        break;
    }
    // This constant has no operand: it is the low 16 bits of the word with their sign, so 0xFFFF
    // pushes -1.
    case VM_EMPTY: sp -= 4; Store(sp, int32_t(int16_t(word & 0xFFFF))); break;
    default: break;
    }
    return sp;
}

// Releases what a stack item owns without moving sp; numbers and bools own nothing.
void FreeItem(uint32_t type, uint8_t* p) {
    if (type == VM_STRING) {
        MEM_FREE(Load<char*>(p));
    } else if (type == VM_VARIABLE) {
        Value v = Load<Value>(p);
        Value_Free(&v);
    }
}

uint8_t* DoPopz(VMContext* c, uint32_t word, uint8_t* sp) {
    uint32_t t = VM_Types(word) & 0xF;
    int32_t size = VM_StackSize(t);
    if (!Holds(c, sp, size)) return sp;
    FreeItem(t, sp);
    return sp + size;
}

uint8_t* Grow(VMContext* c, uint8_t* sp, int64_t bytes);

uint8_t* DoDup(VMContext* c, uint32_t word, uint8_t* sp) {
    uint32_t t = VM_Types(word) & 0xF;
    int32_t size = VM_StackSize(t);
    // The word holds one less than the count, so 0 means 1 and the largest count is 65536.
    int64_t n = int64_t(word & 0xFFFF) + 1;
    if (size == 0) return sp;
    // Items that own memory are duplicated one at a time: the top item gets n copies, each with
    // its own memory, so popping one leaves the others intact.
    if (t == VM_STRING || t == VM_VARIABLE) {
        if (!Holds(c, sp, size)) return sp;
        // n copies can go past the reserve, so the room is made first. Grow may move the stack,
        // and the old sp must not be used afterwards.
        sp = Grow(c, sp, n * size);
        if (sp == nullptr) return c->stackPointer;
        for (int64_t i = 0; i < n; ++i) {
            if (t == VM_STRING) {
                char* s = VM_StrDup(Load<char*>(sp));
                sp -= size;
                Store(sp, s);
            } else {
                Value src = Load<Value>(sp), copy{};
                Value_Copy(&copy, &src);
                sp -= size;
                Store(sp, copy);
            }
        }
        return sp;
    }
    // Plain items are copied as a block of n: with n = 2, the items a b become a b a b.
    if (!Holds(c, sp, n * size)) return sp;
    sp = Grow(c, sp, n * size);
    if (sp == nullptr) return c->stackPointer;
    std::memmove(sp - n * size, sp, size_t(n * size));
    return sp - n * size;
}

// The low 24 bits are a signed count of 4-byte words; shifting up and back spreads the sign, so
// 0xFFFFFF is -1.
int32_t BranchOffset(uint32_t word) { return int32_t(word << 8) >> 8; }

// The offset counts from the branch word, but pc is already 4 past it. A branch at 40 by -3 words
// starts with pc at 44 and ends at 28.
void Branch(VMContext* c, uint32_t word) { c->pc += BranchOffset(word) * 4 - 4; }

void CountBranch() {
    // Lets a long loop keep the host's messages moving, without the cost of a call on each branch.
    if ((++s_branchCounter & 4095) == 0 && g_ErrorHooks.pumpMessages != nullptr) g_ErrorHooks.pumpMessages();
}

// The pump comes after the branch: an error it raises stops the code for good.
uint8_t* DoBranch(VMContext* c, uint32_t word, uint8_t* sp) {
    uint32_t op = VM_Opcode(word);
    if (op == VMOP_B) {
        Branch(c, word);
        CountBranch();
        return sp;
    }
    if (!Holds(c, sp, 4)) return sp;
    // bt jumps on a nonzero condition, bf on zero; the condition is popped in both cases.
    bool taken = (Load<int32_t>(sp) != 0) == (op == VMOP_BT);
    if (taken) Branch(c, word);
    CountBranch();
    return sp + 4;
}

// ---------------------------------------------------------------- variables

struct VarRef {
    // A TARGET_ or WITH_ code, an object index or an instance id.
    int32_t target;
    int32_t id;
    // The array index, or -1 for the variable as a whole.
    int32_t index;
};

// Pops the index and the target the reference word leaves on the stack.
bool DecodeVariable(VMContext* c, uint32_t word, uint32_t ref, uint8_t** sp, VarRef* out) {
    // The index lies above the target, so it is popped first.
    out->id = int32_t(ref & VM_VAR_ID_MASK);
    out->index = -1;
    if (!(ref & VM_VAR_NO_INDEX)) {
        if (!Holds(c, *sp, 4)) return false;
        out->index = Load<int32_t>(*sp);
        *sp += 4;
    }
    if (ref & VM_VAR_TARGET_IN_WORD) {
        // Read as signed, because targets such as self and local have to fit the 16 bits next to
        // other numbers.
        out->target = int16_t(word & 0xFFFF);
    } else {
        if (!Holds(c, *sp, 4)) return false;
        out->target = Load<int32_t>(*sp);
        *sp += 4;
    }
    // The number given with this flag is an offset from the first instance id, added back here.
    if (ref & VM_VAR_INSTANCE_ID) out->target += TARGET_INSTANCE_ID;
    return true;
}

bool ReadVariable(VMContext* c, const VarRef& r, Value* out) {
    switch (r.target) {
    case TARGET_LOCAL: return c->locals->Get(r.id, r.index, out);
    // A global of this id wins over self's variable; StoreVariable has the same order, so a read
    // finds what a store wrote.
    case WITH_SELF_ALT:
        if (Variable_Global_Exists(r.id)) return Variable_Global_Get(r.id, r.index, out);
        return Variable_GetValue(c->self, r.id, r.index, out);
    case TARGET_SELF: return Variable_GetValue(c->self, r.id, r.index, out);
    case TARGET_OTHER: return Variable_GetValue(c->other, r.id, r.index, out);
    case TARGET_GLOBAL: return Variable_Global_Get(r.id, r.index, out);
    // Reading from noone gives 0 and storing to it does nothing; neither is an error.
    case TARGET_NOONE: *out = Value{VALUE_REAL, nullptr, 0.0}; return true;
    default: return Variable_GetBuiltInOnTarget(r.target, r.id, r.index, out);
    }
}

bool StoreVariable(VMContext* c, const VarRef& r, Value* in) {
    switch (r.target) {
    case TARGET_LOCAL: c->locals->Set(r.id, r.index, in); return true;
    case WITH_SELF_ALT:
        if (Variable_Global_Exists(r.id)) {
            Variable_Global_Set(r.id, r.index, in);
            return true;
        }
        return Variable_SetValue(c->self, r.id, r.index, in);
    case TARGET_GLOBAL: Variable_Global_Set(r.id, r.index, in); return true;
    case TARGET_SELF: return Variable_SetValue(c->self, r.id, r.index, in);
    case TARGET_OTHER: return Variable_SetValue(c->other, r.id, r.index, in);
    // The value is dropped without complaint; DoPop still frees it.
    case TARGET_NOONE: return true;
    default: return Variable_SetBuiltInOnTarget(r.target, r.id, r.index, in);
    }
}

uint8_t* DoPushVariable(VMContext* c, uint32_t word, uint8_t* sp, const uint8_t* operand) {
    VarRef r;
    if (!DecodeVariable(c, word, Load<uint32_t>(operand), &sp, &r)) return sp;
    Value v{};
    // Cleared before the read, so that a failure seen afterwards comes from this access and not
    // from an earlier one.
    ArrayIndexFailure.failed = 0;
    if (!ReadVariable(c, r, &v)) {
        // After a failed read whatever v received is freed and a 0 is pushed in its place, so the
        // stack still gets its one Value.
        Value_Free(&v);
        v = Value{VALUE_REAL, nullptr, 0.0};
        const char* name = Code_Variable_GetName(r.id);
        if (ArrayIndexFailure.failed) {
            VM_Error(c, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                     ArrayIndexFailure.row, ArrayIndexFailure.column, ArrayIndexFailure.rowCount,
                     ArrayIndexFailure.rowLength, r.target, name, r.id, r.index);
        } else {
            VM_Error(c, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", r.target, name, r.id, r.index);
        }
    }
    sp -= sizeof(Value);
    Store(sp, v);
    return sp;
}

// The value of type at p as a Value the caller owns.
Value TakeValue(uint32_t type, const uint8_t* p) {
    // Nothing is copied: a string or Value moves out of the stack item, which must not be freed as
    // well.
    switch (type) {
    case VM_DOUBLE: return Value{VALUE_REAL, nullptr, Load<double>(p)};
    case VM_FLOAT: return Value{VALUE_REAL, nullptr, double(Load<float>(p))};
    case VM_INT: return Value{VALUE_REAL, nullptr, double(Load<int32_t>(p))};
    case VM_LONG: return Value{VALUE_REAL, nullptr, double(Load<int64_t>(p))};
    case VM_BOOL: return Value{VALUE_REAL, nullptr, double(Load<int32_t>(p))};
    case VM_STRING: return Value{VALUE_STRING, Load<char*>(p), 0.0};
    default: return Load<Value>(p);
    }
}

uint8_t* DoPop(VMContext* c, uint32_t word, uint8_t* sp, const uint8_t* operand) {
    uint32_t low = VM_Types(word) & 0xF, valueType = VM_Types(word) >> 4;
    if (low != VM_VARIABLE && low != VM_INT) {
        return VM_Error(c, "Pop :: Execution Error - Instruction malformed"), sp;
    }
    if (valueType > VM_STRING) return VM_Error(c, "Pop :: Execution Engine"), sp;
    int32_t size = VM_StackSize(valueType);
    uint32_t ref = Load<uint32_t>(operand);
    VarRef r;
    Value v;
    // The low type tells the order on the stack. With VM_INT the value lies on top of the index
    // and target; with VM_VARIABLE the index and target come first and the value is beneath them.
    if (low == VM_INT) {
        if (!Holds(c, sp, size)) return sp;
        v = TakeValue(valueType, sp);
        sp += size;
        // The value has already left the stack, so it has to be freed here when the reference
        // cannot be read.
        if (!DecodeVariable(c, word, ref, &sp, &r)) return Value_Free(&v), sp;
    } else {
        if (!DecodeVariable(c, word, ref, &sp, &r)) return sp;
        if (!Holds(c, sp, size)) return sp;
        v = TakeValue(valueType, sp);
        sp += size;
    }
    ArrayIndexFailure.failed = 0;
    bool ok = StoreVariable(c, r, &v);
    // The popped Value is still owned here after the store, whether it succeeded or not.
    Value_Free(&v);
    if (ArrayIndexFailure.failed) {
        VM_Error(c, "Pop :: Execution Error - Variable index out of range %s", Code_Variable_GetName(r.id));
    } else if (!ok) {
        VM_Error(c, "Pop :: Execution Error - Variable set failed %s - read only variable?",
                 Code_Variable_GetName(r.id));
    }
    return sp;
}

// ---------------------------------------------------------------- calls

// Puts the caller back from the frame record at the frame pointer and
// returns where the record began (its last byte + 1 is the old argument end).
uint8_t* LeaveFrame(VMContext* c) {
    uint8_t* at = c->framePointer;
    CallFrame frame;
    // Copied out because the record may lie at an unaligned address.
    std::memcpy(static_cast<void*>(&frame), at, sizeof frame);
    // With-blocks the script left open go with it.
    while (c->withTop != 0 && StackTop(c) - c->withTop < at) {
        // Blocks opened by the script lie below its record; blocks of the caller lie above it and
        // stay open. Each one popped frees its list and leads to the one around it.
        WithBlock block = Load<WithBlock>(StackTop(c) - c->withTop);
        MEM_FREE(block.list);
        c->withTop = block.outer;
    }
    // The script's locals are emptied before their list goes back to the pool for the next call.
    c->locals->Clear();
    VM_PopLocals();
    for (int32_t i = 0; i < ARGUMENT_COUNT; ++i) {
        // Frees what the script held as its arguments, then moves the caller's back out of the
        // record.
        Value_Free(&Argument[i]);
        Argument[i] = frame.arguments[i];
    }
    c->pc = frame.pc;
    c->self = frame.self;
    c->other = frame.other;
    c->code = frame.code;
    // These two are copies of fields of code and have to change together with it, or the loop
    // would read the wrong words.
    c->codeWords = frame.code->m_data;
    c->codeSize = frame.code->m_size;
    c->debugTable = frame.debugTable;
    c->source = frame.source;
    c->name = frame.name;
    c->locals = frame.locals;
    // The distance becomes an address again, which holds even if the stack was moved during the
    // call.
    c->framePointer = StackTop(c) - frame.callerFrame;
    Argument_Count = frame.argumentCount;
    --c->callDepth;
    return at;
}

// The checker's stack at a way out of code (a node of the code's stack
// nodes), or -1 where it is not known.
int32_t StackLeftAt(const VMBuffer* code, int32_t offset) {
    const auto& leaves = code->m_leaveStacks;
    // The entries have to be sorted by offset for this binary search.
    auto at = std::lower_bound(leaves.begin(), leaves.end(), offset,
                               [](const VMBuffer::LeaveStack& l, int32_t o) { return l.offset < o; });
    return at == leaves.end() || at->offset != offset ? -1 : at->stack;
}

// Frees the items a way out of code leaves between from and limit, by the
// types the checker found there; with-block records are skipped, their lists
// go with the blocks.
void FreeLeftovers(const VMBuffer* code, int32_t offset, uint8_t* from, const uint8_t* limit) {
    const auto& nodes = code->m_stackNodes;
    // The nodes form a chain from the top item down; an index of 0 or less ends it, which also
    // covers an unknown offset.
    for (int32_t s = StackLeftAt(code, offset); s > 0; s = nodes[size_t(s)].below) {
        uint8_t t = nodes[size_t(s)].type;
        int32_t size = t == VM_WITH_BLOCK_ITEM ? int32_t(sizeof(WithBlock)) : VM_StackSize(t);
        // Stops before an item that would pass the limit, so the frame record above is not taken
        // for items.
        if (from + size > limit) return;
        if (t != VM_WITH_BLOCK_ITEM) FreeItem(t, from);
        from += size;
    }
}

// Returns from a script with the item of size bytes at item.
uint8_t* Return(VMContext* c, uint8_t* sp, const uint8_t* item, int32_t size) {
    uint8_t saved[sizeof(Value)];
    // The item is copied aside before the frame goes, because it may lie at an unaligned address
    // and the stack is rewritten below.
    std::memcpy(saved, item, size_t(size));
    (void)sp;
    uint8_t* at = LeaveFrame(c);
    // The record ended where the arguments ended, and so does the result. The caller thus sees its
    // arguments replaced with one item; without arguments the result is simply pushed.
    uint8_t* out = at + sizeof(CallFrame) - size;
    std::memcpy(out, saved, size_t(size));
    return out;
}

uint8_t* DoRet(VMContext* c, uint32_t word, uint8_t* sp) {
    uint32_t t = VM_Types(word) & 0xF;
    int32_t size = VM_StackSize(t);
    // At the outermost level there is no frame to leave. The value stays on the stack for
    // VM_Execute to deliver, and moving pc to the end stops the loop.
    if (c->callDepth == 0) {
        c->leaveOffset = c->pc - 4;
        c->pc = c->codeSize;
        // Only a Value counts as a returned result; VM_Execute takes it from the stack pointer.
        c->returned = t == VM_VARIABLE && PopLimit(c) - sp >= int32_t(sizeof(Value));
        return sp;
    }
    if (size == 0 || !Holds(c, sp, size)) return sp;
    // Items under the return value are freed while c->code is still the script's, since their
    // types are looked up in that code.
    FreeLeftovers(c->code, c->pc - 4, sp + size, c->framePointer);
    return Return(c, sp, sp, size);
}

// offset: the exit word's, or the code's size when the code runs off its end.
uint8_t* DoExit(VMContext* c, uint8_t* sp, int32_t offset) {
    if (c->callDepth == 0) {
        c->leaveOffset = offset;
        c->pc = c->codeSize;
        return sp;
    }
    FreeLeftovers(c->code, offset, sp, c->framePointer);
    // A script that ends without a return value gives its caller the number 0.
    Value zero{VALUE_REAL, nullptr, 0.0};
    uint8_t item[sizeof(Value)];
    std::memcpy(item, &zero, sizeof zero);
    return Return(c, sp, item, sizeof(Value));
}

uint8_t* CallScript(VMContext* c, uint8_t* sp, int32_t index, int32_t argc) {
    CScript* script = Script_Get(index);
    if (script == nullptr) return VM_Error(c, "call to non-existent script\n"), sp;
    CCode* code = script->GetCode();
    VMBuffer* words = code != nullptr ? code->m_bytecode : nullptr;
    const char* why = nullptr;
    // The code is checked before its first word runs; a failed check stops the caller with the
    // reason.
    if (words != nullptr && !VM_Verify(words, &why)) return VM_Error(c, "%s in %s", why, code->m_name), sp;
    // A script without bytecode acts as an empty one: its arguments are freed and replaced with 0.
    if (words == nullptr) {
        for (int32_t i = 0; i < argc; ++i) FreeItem(VM_VARIABLE, sp + i * int32_t(sizeof(Value)));
        sp += argc * int32_t(sizeof(Value));
        sp -= sizeof(Value);
        Store(sp, Value{VALUE_REAL, nullptr, 0.0});
        return sp;
    }
    if (c->callDepth >= VM_CALL_DEPTH_LIMIT) {
        c->stackPointer = sp;
        StackOverflow(c);
        return sp;
    }
    if (g_VMTrace) DebugConsole->Output("script call = %s\n", code->m_name != nullptr ? code->m_name : "");
    // The record may be larger than the arguments it replaces, so room for a whole record is made
    // first.
    sp = Grow(c, sp, int64_t(sizeof(CallFrame)));
    if (sp == nullptr) return c->stackPointer;

    CallFrame frame;
    frame.pc = c->pc;
    frame.self = c->self;
    frame.other = c->other;
    frame.code = c->code;
    frame.debugTable = c->debugTable;
    frame.source = c->source;
    frame.name = c->name;
    frame.argumentCount = Argument_Count;
    // Kept as a distance because the script may make the stack grow and move.
    frame.callerFrame = StackTop(c) - c->framePointer;
    frame.locals = c->locals;
    for (int32_t i = 0; i < ARGUMENT_COUNT; ++i) {
        // The first argument lies lowest, at sp. Values move from the stack into Argument without
        // a copy, and places without an argument hold 0.
        frame.arguments[i] = Argument[i];
        Argument[i] = Value{VALUE_REAL, nullptr, 0.0};
        if (i < argc) Argument[i] = Load<Value>(sp + i * int32_t(sizeof(Value)));
    }
    // Arguments beyond the array cannot be reached by the script, so they are freed here.
    for (int32_t i = ARGUMENT_COUNT; i < argc; ++i) FreeItem(VM_VARIABLE, sp + i * int32_t(sizeof(Value)));
    // The record covers the arguments with its end aligned to theirs. It must be written after the
    // loop has taken them out of the stack.
    uint8_t* at = sp + argc * int32_t(sizeof(Value)) - int32_t(sizeof(CallFrame));
    std::memcpy(at, static_cast<const void*>(&frame), sizeof frame);

    c->code = words;
    c->codeWords = words->m_data;
    c->codeSize = words->m_size;
    c->debugTable = code->m_debugTable;
    c->source = code->m_text;
    c->name = code->m_name;
    c->pc = 0;
    c->framePointer = at;
    c->locals = VM_PushLocals();
    // The full number passed, even when it is larger than the Argument array.
    Argument_Count = argc;
    ++c->callDepth;
    // The script starts with an empty stack: its stack pointer is the address of its frame record.
    return at;
}

uint8_t* DoCall(VMContext* c, uint32_t word, uint8_t* sp, const uint8_t* operand) {
    if ((VM_Types(word) & 0xF) != VM_INT) return VM_Error(c, "DoCall :: Execution Engine type error"), sp;
    int32_t id = Load<int32_t>(operand);
    int32_t argc = int32_t(word & 0xFFFF);
    if (!Holds(c, sp, int64_t(argc) * int64_t(sizeof(Value)))) return sp;
    // Ids are split into ranges: builtins from 0, scripts from FUNCTION_ID_SCRIPT, extension
    // functions from FUNCTION_ID_EXTENSION. A script call only sets up its frame; the loop then
    // runs its code.
    if (id >= FUNCTION_ID_SCRIPT && id < FUNCTION_ID_EXTENSION) return CallScript(c, sp, id - FUNCTION_ID_SCRIPT, argc);
    const bool extension = id >= FUNCTION_ID_EXTENSION;
    if (id < 0 || (!extension && (id >= FUNCTION_ID_SCRIPT || !VM_IsCallable(id)))) {
        return VM_Error(c, "call to non-existent function %d", id), sp;
    }
    if (g_VMTrace && !extension) DebugConsole->Output("func call = %s\n", Code_Function_Get(id)->name);

    // The stack is not aligned for Values; the builtin gets aligned copies.
    Value inlineArgs[ARGUMENT_COUNT];
    Value* inlinePointers[ARGUMENT_COUNT];
    std::vector<Value> moreArgs;
    std::vector<Value*> morePointers;
    Value* args = inlineArgs;
    Value** pointers = inlinePointers;
    // The arrays on the C++ stack serve the usual calls; longer argument lists go to the heap.
    if (argc > ARGUMENT_COUNT) {
        moreArgs.resize(static_cast<size_t>(argc));
        morePointers.resize(static_cast<size_t>(argc));
        args = moreArgs.data();
        pointers = morePointers.data();
    }
    for (int32_t i = 0; i < argc; ++i) {
        args[i] = Load<Value>(sp + i * int32_t(sizeof(Value)));
        pointers[i] = &args[i];
    }
    Value result{VALUE_REAL, nullptr, 0.0};
    // The function may run more bytecode, which changes the argument count and leaves g_VMContext
    // null; both are put back after the call.
    int32_t savedCount = Argument_Count;
    VMContext* saved = g_VMContext;
    bool called = true;
    if (extension) {
        called = Extension_Call(id - FUNCTION_ID_EXTENSION, c->self, c->other, argc, args, &result);
    } else {
        VM_CallBuiltin(id, c->self, c->other, &result, argc, pointers);
    }
    g_VMContext = saved;
    Argument_Count = savedCount;
    // The arguments are still owned here after the call. Their stack bytes are then passed over
    // without another free.
    for (int32_t i = 0; i < argc; ++i) Value_Free(&args[i]);
    if (!called) return VM_Error(c, "call to non-existent function %d", id), sp;
    sp += argc * int32_t(sizeof(Value));
    sp -= sizeof(Value);
    Store(sp, result);
    return sp;
}

// ---------------------------------------------------------------- with-blocks

uint8_t* DoPushEnv(VMContext* c, uint32_t word, uint8_t* sp) {
    if (!Holds(c, sp, 4)) return sp;
    int32_t target = Load<int32_t>(sp);
    sp += 4;
    if (target == TARGET_GLOBAL) return VM_Error(c, "Cannot use global in with statement"), sp;
    if (target == TARGET_LOCAL) return VM_Error(c, "Cannot use local in with statement"), sp;

    // The block remembers the pair from before the statement and the block around it, so that
    // popenv can undo everything from the record alone.
    WithBlock block{c->self, c->other, nullptr, 0, 0, c->withTop};
    Instance* first = nullptr;
    if (target == TARGET_SELF || target == WITH_SELF_ALT) {
        first = c->self;
        // With self as the target, other becomes self as well.
        c->other = c->self;
    } else if (target == TARGET_OTHER) {
        first = c->other;
        // with (other) swaps the pair for the body. The assignment further down skips this target,
        // as both are set here.
        c->self = block.savedOther;
        c->other = block.savedSelf;
    } else if (target >= TARGET_INSTANCE_ID) {
        Instance* inst = Instance_FindById(target);
        // An id that is unknown or belongs to an instance no longer live gives an empty visit, not
        // an error.
        if (inst != nullptr && inst->IsLive()) first = inst;
    } else if (target == TARGET_ALL || target >= 0) {
        std::vector<Instance*> found;
        WithIterator_Collect(target, &found);
        // Instances waiting in the activation queue are added for an object target, matched by
        // their own object_index.
        if (target >= 0 && g_ActivationQueue != nullptr) {
            for (int32_t i = 0; i < g_ActivationQueue->Count(); ++i) {
                Instance* inst = g_ActivationQueue->Get(i);
                if (inst->IsLive() && inst->object_index == target) found.push_back(inst);
            }
        }
        size_t n = found.size();
        if (n == 1 || n == 2) {
            first = found[0];
            // Two instances run in the order found: [A, B] visits A, then B.
            if (n == 2) {
                block.list = static_cast<Instance**>(MEM_ALLOC(sizeof(Instance*), false));
                block.list[0] = found[1];
                block.count = 1;
            }
        } else if (n >= 3) {
            // The last found runs first, then the others back to the first.
            first = found[n - 1];
            block.list = static_cast<Instance**>(MEM_ALLOC(sizeof(Instance*) * (n - 1), false));
            // Three or more run backwards: for [A, B, C] the first is C and the list holds B, A.
            for (size_t i = 0; i + 1 < n; ++i) block.list[i] = found[n - 2 - i];
            block.count = int32_t(n - 1);
        }
    }
    // In the body, other is the instance that ran the with statement.
    if (first != nullptr && target != TARGET_OTHER) {
        c->self = first;
        c->other = block.savedSelf;
    }
    // The block is pushed even when there is nothing to visit, because the popenv the branch leads
    // to expects one to remove.
    sp -= sizeof(WithBlock);
    Store(sp, block);
    c->withTop = StackTop(c) - sp;
    if (first == nullptr) Branch(c, word);
    return sp;
}

uint8_t* DoPopEnv(VMContext* c, uint32_t word, uint8_t* sp) {
    // The body has to leave the stack as it found it: the innermost block must lie exactly at sp.
    if (c->withTop == 0 || StackTop(c) - c->withTop != sp) {
        return VM_Error(c, "popenv without its pushenv in %s", c->name != nullptr ? c->name : ""), sp;
    }
    WithBlock block = Load<WithBlock>(sp);
    // These type bits mark a popenv that leaves the block early, so the instances still waiting
    // are not visited.
    bool leaving = VM_Types(word) == 0xF0;
    if (!leaving && block.next < block.count) {
        c->self = block.list[block.next++];
        // block is a copy, so the advanced position must be written back before the branch returns
        // to the body.
        Store(sp, block);
        Branch(c, word);
        CountBranch();
        return sp;
    }
    // The last visit is over: the list is freed, and self, other and the enclosing block come back
    // from the record.
    MEM_FREE(block.list);
    c->self = block.savedSelf;
    c->other = block.savedOther;
    c->withTop = block.outer;
    return sp + sizeof(WithBlock);
}

// ---------------------------------------------------------------- the stack

// Makes room for bytes more below sp, moving the used part into a larger
// area; null (after the error) when the limit is reached.
uint8_t* Grow(VMContext* c, uint8_t* sp, int64_t bytes) {
    // The reserve is kept on top of the bytes asked for, so later small pushes need no check of
    // their own.
    if (sp - c->stackBase >= bytes + VM_STACK_RESERVE) return sp;
    int64_t used = StackTop(c) - sp;
    int64_t need = used + bytes + VM_STACK_RESERVE;
    if (need > kStackLimit) {
        // The context gets the current stack pointer before the error, since callers that receive
        // null return c->stackPointer.
        c->stackPointer = sp;
        StackOverflow(c);
        return nullptr;
    }
    // Doubling keeps the copying in proportion to the stack's final size.
    int64_t size = c->stackSize;
    while (size < need) size = std::min<int64_t>(size * 2, kStackLimit);
    uint8_t* area = static_cast<uint8_t*>(MEM_ALLOC(size_t(size), false));
    uint8_t* top = area + size;
    // The used part goes to the upper end of the new area, so distances from the top stay as they
    // were. Addresses into the old area are dead after the free below.
    std::memcpy(top - used, sp, size_t(used));
    int64_t frame = StackTop(c) - c->framePointer;
    MEM_FREE(c->stackBase);
    c->stackBase = area;
    c->stackSize = int32_t(size);
    c->framePointer = top - frame;
    c->stackPointer = top - used;
    return c->stackPointer;
}

// Leaving the frames one by one gives back their locals, arguments and with-lists. pc is set
// afterwards because LeaveFrame overwrites it, and codeSize is then that of the outermost code.
void Stop(VMContext* c) {
    while (c->callDepth > 0) LeaveFrame(c);
    c->pc = c->codeSize;
    c->leaveOffset = VM_LEFT_BY_ERROR;
}

} // namespace

// ---------------------------------------------------------------- interface

int32_t VM_TypeSize(uint32_t type) {
    // Bytes of operand after the word in the bytecode, not on the stack: a string is a 4-byte
    // index here and an 8-byte pointer there.
    switch (type) {
    case VM_DOUBLE:
    case VM_LONG: return 8;
    case VM_FLOAT:
    case VM_INT:
    case VM_BOOL:
    case VM_VARIABLE:
    case VM_STRING: return 4;
    default: return 0;
    }
}

int32_t VM_StackSize(uint32_t type) {
    switch (type) {
    case VM_DOUBLE:
    case VM_LONG:
    case VM_STRING: return 8;
    case VM_FLOAT:
    case VM_INT:
    case VM_BOOL: return 4;
    case VM_VARIABLE: return int32_t(sizeof(Value));
    default: return 0;
    }
}

// As DoBinary computes it: a Value operand gives a Value, a string a string
// (or an error), two bools of and, or and xor a bool, then the widest number.
uint32_t VM_ArithmeticResultType(uint32_t op, uint32_t right, uint32_t left) {
    if (right == VM_VARIABLE || left == VM_VARIABLE) return VM_VARIABLE;
    if (right == VM_STRING || left == VM_STRING) return VM_STRING;
    if (right == VM_BOOL && left == VM_BOOL && (op == VMOP_AND || op == VMOP_OR || op == VMOP_XOR)) return VM_BOOL;
    if (right == VM_DOUBLE || left == VM_DOUBLE) return VM_DOUBLE;
    if (right == VM_LONG || left == VM_LONG) return VM_LONG;
    return VM_INT;
}

const char* VM_OpcodeName(uint32_t opcode) {
    switch (opcode) {
    case VMOP_CONV: return "conv";
    case VMOP_MUL: return "mul";
    case VMOP_DIV: return "div";
    case VMOP_REM: return "rem";
    case VMOP_MOD: return "mod";
    case VMOP_ADD: return "add";
    case VMOP_SUB: return "sub";
    case VMOP_AND: return "and";
    case VMOP_OR: return "or";
    case VMOP_XOR: return "xor";
    case VMOP_NEG: return "neg";
    case VMOP_NOT: return "not";
    case VMOP_SHL: return "shl";
    case VMOP_SHR: return "shr";
    case VMOP_SLT: return "slt";
    case VMOP_SLE: return "sle";
    case VMOP_SEQ: return "seq";
    case VMOP_SNE: return "sne";
    case VMOP_SGE: return "sge";
    case VMOP_SGT: return "sgt";
    case VMOP_POP: return "pop";
    case VMOP_DUP: return "dup";
    case VMOP_RET: return "ret";
    case VMOP_EXIT: return "exit";
    case VMOP_POPZ: return "popz";
    case VMOP_B: return "b";
    case VMOP_BT: return "bt";
    case VMOP_BF: return "bf";
    case VMOP_PUSHENV: return "pushenv";
    case VMOP_POPENV: return "popenv";
    case VMOP_PUSH: return "push";
    case VMOP_CALL: return "call";
    case VMOP_BREAK: return "break";
    default: return "unknown";
    }
}

const char* VM_TypeSuffix(uint32_t type) {
    // Indexed by the type number, so the order has to follow the types from 0 to 6.
    static const char* const kSuffixes[] = {".d", ".f", ".i", ".l", ".b", ".v", ".s"};
    if (type < 7) return kSuffixes[type];
    return type == VM_EMPTY ? ".e" : "";
}

// Reports the error, unless errors are suppressed, and stops the code. c may be null when no code
// has started; then the text is only recorded.
void VM_Error(VMContext* c, const char* format, ...) {
    char text[VM_FATAL_TEXT_LIMIT + 1];
    va_list args;
    va_start(args, format);
    // Longer texts are cut at VM_FATAL_TEXT_LIMIT characters.
    std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
    va_end(args);
    if (!g_ErrorsSuppressed) Code_Error_ReportAndExit(text);
    if (c != nullptr) Stop(c);
    // The text of an earlier error is freed before the new one takes its place.
    MEM_FREE(g_LastCompileError);
    g_LastCompileError = Code_CopyText(text);
    g_CompileErrorPending = 1;
}

namespace {

// ---------------------------------------------------------------- the loops' quick path

// The node of a plain variable (no index, target in the word) that is a
// local or one of self's own by id; null for anything else, and when it
// does not exist.
[[gnu::always_inline]] inline CVariableNode* QuickNode(const VMContext& c, uint32_t word, uint32_t ref) {
    constexpr uint32_t kPlain = VM_VAR_TARGET_IN_WORD | VM_VAR_NO_INDEX;
    // Both plain bits must be set and the instance id bit clear; otherwise an index or target
    // would have to be popped.
    if ((ref & (kPlain | VM_VAR_INSTANCE_ID)) != kPlain) return nullptr;
    const int32_t id = int32_t(ref & VM_VAR_ID_MASK);
    CVariableList* list = nullptr;
    switch (int16_t(word & 0xFFFF)) {
    case TARGET_LOCAL: list = c.locals; break;
    case WITH_SELF_ALT:
        // A global of the same id has precedence, as in ReadVariable, so the general path takes
        // over.
        if (Variable_Global_Exists(id)) return nullptr;
        [[fallthrough]];
    case TARGET_SELF:
        // Ids below VARIABLE_ID_LIST do not lie in the variable list and need the general getters
        // and setters.
        if (id < VARIABLE_ID_LIST || c.self == nullptr) return nullptr;
        list = c.self->cold->variables; // null when self keeps its variables in slots
        break;
    default: return nullptr;
    }
    return list != nullptr ? list->Find(id) : nullptr;
}

// The instructions a loop of reals spends its time in, done as the general
// paths do them but without their operand handling: pushes of small
// constants and of variables holding reals, stores of reals into variables
// holding reals, add, sub and mul, comparisons of reals, branches, the
// repeat counter's dup and test. False, with nothing done, for anything
// else: the general path runs it.
// pc and sp are the executor's own, written back to the context before
// anything that may look at it.
bool Quick(VMContext& c, uint32_t word, const uint8_t* operand, int32_t& pc, uint8_t*& sp) {
    // After a false, pc and sp must be as they came in, so every test stands before the first
    // change.
    const uint32_t op = VM_Opcode(word), types = VM_Types(word);
    const uint32_t rt = types & 0xF, lt = types >> 4;
    switch (op) {
    case VMOP_PUSH:
        if (rt == VM_EMPTY) {
            sp -= 4;
            Store(sp, int32_t(int16_t(word & 0xFFFF)));
            return true;
        }
        if (rt == VM_INT) {
            pc += 4;
            sp -= 4;
            std::memcpy(sp, operand, 4);
            return true;
        }
        if (rt == VM_VARIABLE) {
            const CVariableNode* node = QuickNode(c, word, Load<uint32_t>(operand));
            // Only numbers are pushed here: a string or array would need its ownership handled.
            if (node == nullptr || !node->value.IsReal()) return false;
            pc += 4;
            sp -= sizeof(Value);
            StoreReal(sp, node->value.real);
            return true;
        }
        return false;
    case VMOP_POP: {
        if (rt != VM_VARIABLE || (lt != VM_INT && lt != VM_DOUBLE && lt != VM_VARIABLE)) return false;
        const int32_t size = kStackSizes[lt];
        double x;
        if (PopLimit(&c) - sp < size || !PlainReal(lt, sp, &x)) return false;
        CVariableNode* node = QuickNode(c, word, Load<uint32_t>(operand));
        // The variable must exist and hold a number already. Then the store frees nothing and just
        // replaces the number.
        if (node == nullptr || !node->value.IsReal()) return false;
        node->value.real = x;
        pc += 4;
        sp += size;
        return true;
    }
    case VMOP_ADD:
    case VMOP_SUB:
    case VMOP_MUL: {
        const int32_t rs = kStackSizes[rt], ls = kStackSizes[lt];
        return rs != 0 && ls != 0 && PopLimit(&c) - sp >= rs + ls && QuickArithmetic(op, rt, lt, &sp);
    }
    case VMOP_SLT:
    case VMOP_SLE:
    case VMOP_SEQ:
    case VMOP_SNE:
    case VMOP_SGE:
    case VMOP_SGT: {
        const int32_t rs = kStackSizes[rt], ls = kStackSizes[lt];
        double r, l;
        if ((rt != VM_VARIABLE && lt != VM_VARIABLE) || rs == 0 || ls == 0 || PopLimit(&c) - sp < rs + ls ||
            !PlainReal(rt, sp, &r) || !PlainReal(lt, sp + rs, &l))
            return false;
        const double h = l - r, e = g_MathEpsilon;
        bool result;
        switch (op) {
        case VMOP_SLT: result = h < -e; break;
        case VMOP_SLE: result = h <= e; break;
        case VMOP_SEQ: result = -e < h && h < e; break;
        case VMOP_SNE: result = h < -e || h > e; break;
        case VMOP_SGE: result = h >= -e; break;
        default: result = h > e; break;
        }
        // The two operands give way to a 4-byte bool: two ints' worth of bytes would raise sp by
        // 4.
        sp += rs + ls - 4;
        Store(sp, int32_t(result));
        return true;
    }
    case VMOP_B:
    case VMOP_BT:
    case VMOP_BF:
        if (op != VMOP_B) {
            if (PopLimit(&c) - sp < 4) return false;
            const bool taken = (Load<int32_t>(sp) != 0) == (op == VMOP_BT);
            sp += 4;
            // Takes away in advance what the next statement adds, so a branch not taken leaves pc
            // after the word.
            if (!taken) pc -= BranchOffset(word) * 4 - 4;
        }
        pc += BranchOffset(word) * 4 - 4;
        // The next count reaches a multiple of 4096 and will call the pump, so the context must be
        // up to date just this once.
        if ((s_branchCounter & 4095) == 4095) {
            // The message pump may look at the running code.
            c.pc = pc;
            c.stackPointer = sp;
            CountBranch();
            pc = c.pc; // an error the pump raised stops the code
            sp = c.stackPointer;
            return true;
        }
        // The same counter as CountBranch uses, so branches on both paths add up to one interval.
        ++s_branchCounter;
        return true;
    case VMOP_DUP:
        // Only the duplicate of a single int is done here; the 4 bytes come out of the reserve.
        if (rt != VM_INT || (word & 0xFFFF) != 0 || PopLimit(&c) - sp < 4) return false;
        sp -= 4;
        std::memcpy(sp, sp + 4, 4);
        return true;
    case VMOP_CONV:
        if (rt != VM_INT || lt != VM_BOOL || PopLimit(&c) - sp < 4) return false;
        Store(sp, int32_t(Load<int32_t>(sp) != 0));
        return true;
    default: return false;
    }
}

} // namespace

uint8_t* VM_ExecuteInstruction(uint32_t word, uint8_t* sp, const uint8_t* operand, VMContext* c) {
    uint32_t op = VM_Opcode(word);
    // pc passes the operand before the instruction runs, so a called script returns to the next
    // instruction and not into the operand.
    if (op & VM_OPERAND_FLAG) c->pc += VM_TypeSize(VM_Types(word) & 0xF);
    if (VM_IsArithmetic(op)) return DoBinary(c, word, sp);
    if (VM_IsComparison(op)) return DoCompare(c, word, sp);
    switch (op) {
    case VMOP_CONV: return DoConv(c, word, sp);
    case VMOP_NEG:
    case VMOP_NOT: return DoUnary(c, word, sp);
    case VMOP_POP: return DoPop(c, word, sp, operand);
    case VMOP_DUP: return DoDup(c, word, sp);
    case VMOP_RET: return DoRet(c, word, sp);
    // exit has no operand, so pc - 4 is its own offset, by which the checker's stack for this way
    // out is found.
    case VMOP_EXIT: return DoExit(c, sp, c->pc - 4);
    case VMOP_POPZ: return DoPopz(c, word, sp);
    case VMOP_B:
    case VMOP_BT:
    case VMOP_BF: return DoBranch(c, word, sp);
    case VMOP_PUSHENV: return DoPushEnv(c, word, sp);
    case VMOP_POPENV: return DoPopEnv(c, word, sp);
    case VMOP_PUSH:
        if ((VM_Types(word) & 0xF) == VM_VARIABLE) return DoPushVariable(c, word, sp, operand);
        return DoPushConstant(c, word, sp, operand);
    case VMOP_CALL: return DoCall(c, word, sp, operand);
    case VMOP_BREAK: return VM_Break(word, sp, operand, c, true);
    default: return sp;
    }
}

// Runs code to its end, a return or an error, and moves a resulting Value into *result. When
// nothing is delivered, *result keeps what it held.
void VM_Execute(const char* name, Instance* self, Instance* other, VMBuffer* code, Value* result,
                VMBuffer* debugTable, const char* source) {
    if (code == nullptr) return;
    if (g_VMTrace) DebugConsole->Output("script = %s\n", name != nullptr ? name : "");
    VMContext c{};
    const char* why = nullptr;
    // Checked before anything is allocated, so this exit and the next have nothing to clean up.
    if (!VM_Verify(code, &why)) {
        VM_Error(nullptr, "%s in %s", why, name != nullptr ? name : "");
        return;
    }
    // Each nested run also uses the C++ stack, which the VM stack's own limit does not cover. The
    // error stops the code that asked for this run.
    if (s_nesting >= VM_NESTING_LIMIT) {
        VM_Error(g_VMContext, "Stack overflow... %s", name != nullptr ? name : "");
        return;
    }
    ++s_nesting;
    c.stackSize = VM_STACK_STEP;
    c.stackBase = static_cast<uint8_t*>(MEM_ALLOC(size_t(c.stackSize), false));
    c.stackPointer = StackTop(&c);
    c.framePointer = c.stackPointer;
    c.self = self;
    c.other = other;
    c.code = code;
    c.codeWords = code->m_data;
    c.codeSize = code->m_size;
    c.name = name;
    c.debugTable = debugTable;
    c.source = source;
    c.locals = VM_PushLocals();
    // Marks that no way out has been taken yet; ret, exit or an error puts its own value here.
    c.leaveOffset = VM_LEFT_RUNNING;
    int32_t savedCount = Argument_Count;
    g_VMContext = &c;

    // The program counter, the stack pointer and what bounds them live here
    // between instructions; the context is brought up to date before any
    // instruction that reads it, and read back after (a call changes the code,
    // a push may move the stack).
    int32_t pc = c.pc, codeSize = c.codeSize;
    uint8_t* sp = c.stackPointer;
    const uint8_t* words = c.codeWords;
    // Below this address the stack has less than the reserve left and must grow before the next
    // instruction.
    const uint8_t* floor = c.stackBase + VM_STACK_RESERVE;
    for (;;) {
        // One test covers the rare cases: the end of the code, a stack running low, and a debugger
        // that may want to stop.
        if (pc >= codeSize || sp < floor || g_VMWatching) {
            c.pc = pc;
            c.stackPointer = sp;
            if (c.pc >= c.codeSize) {
                if (c.callDepth == 0) {
                    // Still unset means the code ran off its end, which counts as a way out at the
                    // code's size.
                    if (c.leaveOffset == VM_LEFT_RUNNING) c.leaveOffset = c.codeSize;
                    break;
                }
                // A called script that runs off its end returns 0 to its caller, and the loop goes
                // on there.
                c.stackPointer = DoExit(&c, c.stackPointer, c.codeSize);
            } else if (c.stackPointer - c.stackBase < VM_STACK_RESERVE && Grow(&c, c.stackPointer, 0) == nullptr) {
                break;
            }
            pc = c.pc;
            codeSize = c.codeSize;
            sp = c.stackPointer;
            words = c.codeWords;
            floor = c.stackBase + VM_STACK_RESERVE;
            // The caller may be at its own end too, when the call was its last instruction; going
            // round again handles that.
            if (pc >= codeSize) continue;
        }
        uint32_t word = Load<uint32_t>(words + pc);
        // The context is current here, because the block above also runs while g_VMWatching is
        // set.
        if (g_VMWatching) word = VM_StepWord(&c, word);
        const uint8_t* operand = words + pc + 4;
        pc += 4;
        if (Quick(c, word, operand, pc, sp)) continue;
        c.pc = pc;
        // Set again after the instruction as well, because a nested run clears it.
        g_VMContext = &c;
        sp = c.stackPointer = VM_ExecuteInstruction(word, sp, operand, &c);
        g_VMContext = &c;
        // The instruction may have branched, called, returned or moved the stack, so every local
        // copy is taken afresh.
        pc = c.pc;
        codeSize = c.codeSize;
        words = c.codeWords;
        floor = c.stackBase + VM_STACK_RESERVE;
    }

    Argument_Count = savedCount;
    // Taken from the context now, since the stack may have moved since the start.
    uint8_t* top = StackTop(&c);
    // Only a Value left as the code's result is delivered: a return's, or the
    // one item an expression leaves (by its type, not only its size).
    int32_t left = c.leaveOffset >= 0 ? StackLeftAt(c.code, c.leaveOffset) : -1;
    const VMBuffer::StackNode* node = left > 0 ? &c.code->m_stackNodes[size_t(left)] : nullptr;
    bool single = node != nullptr && node->depth == 1 && node->type == VM_VARIABLE;
    // Without a return, three things must agree: no open with-block, one Value in the checker's
    // view, and exactly its size on the stack. Bytes alone could be several small items.
    bool delivers = c.returned || (c.withTop == 0 && single && top - c.stackPointer == int64_t(sizeof(Value)));
    s_leftover = top - c.stackPointer - (delivers ? int64_t(sizeof(Value)) : 0);
    if (result != nullptr && delivers) {
        // The old content is released before the new Value moves in; the stack's bytes are not
        // freed again.
        Value_Free(result);
        *result = Load<Value>(c.stackPointer);
    } else if (delivers) {
        // The code gave a result that nobody asked for, so it is freed here.
        FreeItem(VM_VARIABLE, c.stackPointer);
    }
    // When the single item was delivered nothing else is left. After a return, the leftovers start
    // above the returned Value.
    if (c.leaveOffset >= 0 && (c.returned || !delivers)) {
        FreeLeftovers(c.code, c.leaveOffset, c.stackPointer + (c.returned ? sizeof(Value) : 0), top);
    }
    while (c.withTop != 0) {
        // Blocks still open own lists on the heap, which have to be freed before the stack that
        // holds the pointers.
        WithBlock block = Load<WithBlock>(top - c.withTop);
        MEM_FREE(block.list);
        c.withTop = block.outer;
    }
    c.locals->Clear();
    VM_PopLocals();
    MEM_FREE(c.stackBase);
    // A caller that is itself running bytecode puts its own context back.
    g_VMContext = nullptr;
    --s_nesting;
}

int64_t VM_LastLeftover() { return s_leftover; }

CVariableList* VM_PushLocals() {
    // The pool grows by one list when calls go deeper than before; otherwise a list from an
    // earlier call is used again.
    if (size_t(s_poolDepth) >= s_pool.size()) s_pool.push_back(new CVariableList());
    CVariableList* list = s_pool[size_t(s_poolDepth)];
    // Cleared again on the way out, so a new frame starts without variables.
    list->Clear();
    ++s_poolDepth;
    return list;
}

void VM_PopLocals() {
    // The list stays in the pool. Push and pop have to pair up in last-in, first-out order, since
    // the depth alone tells which list is free.
    if (s_poolDepth > 0) --s_poolDepth;
}

namespace {

void RunBytecode(const char* name, Instance* self, Instance* other, VMBuffer* code, Value* result,
                 VMBuffer* debugTable, const char* source) {
    VM_Execute(name, self, other, code, result, debugTable, source);
}

} // namespace

// Connects this executor to the code runner; until then Code_Exec has no way into VM_Execute from
// here.
void VM_Init() {
    VM_ClearBreakpoints();
    Code_Exec_SetBytecodeRunner(RunBytecode);
}

void VM_Free() {
    // Disconnected first, so no new run begins while the lists are deleted. No code may be
    // running, because its frames point into the pool.
    Code_Exec_SetBytecodeRunner(nullptr);
    for (CVariableList* list : s_pool) delete list;
    s_pool.clear();
    s_poolDepth = 0;
}
