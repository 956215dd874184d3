/*
 * Computes the operators in place: the result replaces the only operand or the left one, and the
 * bool tells whether it worked. A binary operator is tried as a comparison first, then as + or *,
 * since these accept strings; the others must pass a shared check for two reals. Failures go
 * through one helper that records the error and returns false before the operand has been written.
 * The functions keep no state between calls.
 */
#include "code/Code_Operator.h"

#include <cmath>
#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Main.h"

int32_t Code_Operator_RoundInt(double x) {
    if (std::isnan(x)) return 0;
    double r = std::nearbyint(x);
    if (r <= -2147483648.0) return INT32_MIN;
    if (r >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(r);
}

namespace {

// Leaves room for the block header and the closing zero byte within 0x7FFFFFFF bytes.
constexpr size_t kLongestString = 0x7FFFFFFFu - sizeof(MemoryBlockHeader) - 1;

// Toward zero, saturated to 32 bits; NaN gives 0.
int32_t TruncInt(double x) {
    // NaN fails both comparisons below, so without this test it would reach the cast.
    if (std::isnan(x)) return 0;
    if (x <= -2147483648.0) return INT32_MIN;
    if (x >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(x);
}

// Returns false so that a caller can report and leave in one statement.
bool Fail(CCode* code, int32_t position, const char* message) {
    Code_Error_SetCompileError(code, position, message);
    return false;
}

// Releases a string the value may hold, so x must be computed from that text before the call.
void SetReal(Value* v, double x) {
    Value_Free(v);
    *v = Value{VALUE_REAL, nullptr, x};
}

double Truth(bool b) { return b ? 1.0 : 0.0; }

const char* TextOf(const Value* v) { return v->Str() != nullptr ? v->Str() : ""; }

// left becomes a new string of the given bytes, count times over.
void SetRepeated(Value* left, const char* text, size_t length, int32_t count) {
    // A zero or negative count gives an empty string. "ab" three times gives total 6, with copies
    // at 0, 2 and 4 and the zero byte at 6. The caller must have checked that the product fits.
    size_t total = count > 0 ? length * size_t(count) : 0;
    char* block = static_cast<char*>(MEM_ALLOC(total + 1, false));
    for (int32_t i = 0; i < count; ++i) std::memcpy(block + length * size_t(i), text, length);
    block[total] = '\0';
    Value_Free(left);
    *left = Value{VALUE_STRING, block, 0.0};
}

// Relies on the kinds from OP_LESS (204) to OP_GREATER (209) being contiguous.
bool IsComparison(int32_t op) {
    return op == OP_ASSIGN || (op >= OP_LESS && op <= OP_GREATER);
}

bool Compare(CCode* code, int32_t position, int32_t op, Value* left, const Value* right) {
    bool bothReal = left->IsReal() && right->IsReal();
    bool bothText = left->IsString() && right->IsString();
    // Mixed types fail for every comparison, equality included.
    if (!bothReal && !bothText) return Fail(code, position, "Cannot compare arguments.");
    // Both types are reduced to a number whose sign gives the order, so one switch serves them:
    // "a" against "b" gives a negative d, and < holds.
    double d = bothReal ? left->real - right->real : double(std::strcmp(TextOf(left), TextOf(right)));
    bool answer = false;
    switch (op) {
    case OP_ASSIGN:
    case OP_EQUAL: answer = d == 0; break;
    case OP_LESS: answer = d < 0; break;
    case OP_LESS_EQUAL: answer = d <= 0; break;
    case OP_NOT_EQUAL: answer = d != 0; break;
    case OP_GREATER_EQUAL: answer = d >= 0; break;
    default: answer = d > 0; break;
    }
    SetReal(left, Truth(answer));
    return true;
}

// The message for a wrong operand type of the reals-only operators.
const char* RealsOnlyMessage(int32_t op) {
    switch (op) {
    case OP_AND: return "Wrong type of arguments for &&.";
    case OP_OR: return "Wrong type of arguments for ||.";
    case OP_XOR: return "Wrong type of arguments for ^^.";
    case OP_MINUS: return "Wrong type of arguments to -.";
    case OP_DIVIDE: return "Wrong type of arguments to /.";
    case OP_DIV: return "Wrong type of arguments to div.";
    case OP_MOD: return "Wrong type of arguments to mod.";
    case OP_BIT_OR: return "Wrong type of arguments for |.";
    case OP_BIT_AND: return "Wrong type of arguments for &.";
    case OP_BIT_XOR: return "Wrong type of arguments for ^.";
    case OP_SHIFT_LEFT: return "Wrong type of arguments for <<.";
    case OP_SHIFT_RIGHT: return "Wrong type of arguments for >>.";
    // Null tells the caller that the kind is no binary operator, as with OP_NOT.
    default: return nullptr;
    }
}

} // namespace

bool Code_Operator_Unary(CCode* code, int32_t position, int32_t op, Value* operand) {
    if (!operand->IsReal()) return Fail(code, position, "Wrong type of arguments to unary operator.");
    double x = operand->real;
    switch (op) {
    // A real counts as true from 0.5 upwards: not 0.4 is 1, not 0.5 is 0.
    case OP_NOT: operand->real = Truth(x < 0.5); return true;
    case OP_PLUS: return true;
    case OP_MINUS: operand->real = -x; return true;
    // Works on the rounded 32-bit integer: 5 gives -6.
    case OP_BIT_NOT: operand->real = double(~Code_Operator_RoundInt(x)); return true;
    default: return Fail(code, position, "Internal error: unknown unary operator.");
    }
}

bool Code_Operator_Binary(CCode* code, int32_t position, int32_t op, Value* left, const Value* right) {
    if (IsComparison(op)) return Compare(code, position, op, left, right);

    if (op == OP_PLUS) {
        if (left->IsReal() && right->IsReal()) {
            left->real += right->real;
            return true;
        }
        if (!left->IsString() || !right->IsString()) return Fail(code, position, "Wrong type of arguments to +.");
        const char* a = TextOf(left);
        const char* b = TextOf(right);
        size_t na = std::strlen(a), nb = std::strlen(b);
        char* block = static_cast<char*>(MEM_ALLOC(na + nb + 1, false));
        std::memcpy(block, a, na);
        std::memcpy(block + na, b, nb + 1);
        // Freed only after both copies, because a points into this string.
        Value_Free(left);
        *left = Value{VALUE_STRING, block, 0.0};
        return true;
    }
    if (op == OP_TIMES) {
        if (left->IsReal() && right->IsReal()) {
            left->real *= right->real;
            return true;
        }
        // The order matters: 3 * "ab" repeats the text, "ab" * 3 is an error.
        if (!left->IsReal() || !right->IsString()) return Fail(code, position, "Wrong type of arguments to *.");
        const char* text = TextOf(right);
        size_t length = std::strlen(text);
        int32_t count = Code_Operator_RoundInt(left->real);
        // A block holds at most 2 GiB less its header; a short text must not
        // end the process by asking for more.
        if (count > 0 && length > (kLongestString / size_t(count))) return Fail(code, position, "String too long.");
        SetRepeated(left, text, length, count);
        return true;
    }

    const char* wrongType = RealsOnlyMessage(op);
    if (wrongType == nullptr) return Fail(code, position, "Internal error: unknown binary operator.");
    if (!left->IsReal() || !right->IsReal()) return Fail(code, position, wrongType);
    double a = left->real, b = right->real;
    switch (op) {
    case OP_AND: a = Truth(a >= 0.5 && b >= 0.5); break;
    case OP_OR: a = Truth(a >= 0.5 || b >= 0.5); break;
    // Compares truth values, not numbers, so 1 ^^ 7 is 0.
    case OP_XOR: a = Truth((a >= 0.5) != (b >= 0.5)); break;
    case OP_MINUS: a -= b; break;
    case OP_DIVIDE:
        if (b == 0) return Fail(code, position, "Division by 0.");
        a /= b;
        break;
    case OP_DIV: {
        // The divisor is truncated before the zero test, so dividing by 0.5 is reported as well.
        int64_t divisor = TruncInt(b);
        if (divisor == 0) return Fail(code, position, "Division by 0.");
        // The 64-bit division lets -2147483648 div -1 give 2147483648 instead of overflowing. 7
        // div -2 gives -3.
        a = double(int64_t(TruncInt(a)) / divisor);
        break;
    }
    case OP_MOD:
        if (b == 0) return Fail(code, position, "Modulo by 0.");
        // The remainder takes the sign of a and keeps fractions: -7 mod 3 is -7 - 3 * -2 = -1, and
        // 5.5 mod 2 is 1.5.
        a -= b * std::trunc(a / b);
        break;
    case OP_BIT_OR: a = double(Code_Operator_RoundInt(a) | Code_Operator_RoundInt(b)); break;
    case OP_BIT_AND: a = double(Code_Operator_RoundInt(a) & Code_Operator_RoundInt(b)); break;
    case OP_BIT_XOR: a = double(Code_Operator_RoundInt(a) ^ Code_Operator_RoundInt(b)); break;
    // The mask keeps the count within 0 to 31, outside which a 32-bit shift is undefined; a count
    // of 33 shifts by 1.
    case OP_SHIFT_LEFT: a = double(Code_Operator_RoundInt(a) << (Code_Operator_RoundInt(b) & 31)); break;
    // Only OP_SHIFT_RIGHT arrives here, since the message lookup has turned away unknown kinds.
    default: a = double(Code_Operator_RoundInt(a) >> (Code_Operator_RoundInt(b) & 31)); break;
    }
    left->real = a;
    return true;
}
