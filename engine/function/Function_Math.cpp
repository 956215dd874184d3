/*
 * Gives scripts their numeric, random, trigonometric, selection and geometry functions, along with
 * the value helpers in math_detail that other function files use. A handler reads its arguments
 * through A or R, computes in double or, where it narrows on purpose, in single precision, and
 * writes the outcome into result through SetReal or SetCopy. State outlives a call in two places:
 * g_MathEpsilon, and the random generator, which each draw moves on, so the number and order of
 * draws decide what later calls return. The direct entries near the end serve callers that hold
 * plain numbers instead of Values. InitMathFunctions registers the whole table, string functions
 * included, under the names scripts use.
 */
#include "function/Function_Math.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/Common.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Math_Internal.h"

// Stays in the range from 0 up to but not including 1: F_MathSetEpsilon refuses other values.
double g_MathEpsilon = MATH_DEFAULT_EPSILON;

void Math_Init() { g_MathEpsilon = MATH_DEFAULT_EPSILON; }
// Ending resets the epsilon too, so a value set by a script does not last into the next start.
void Math_End() { Math_Init(); }

// ---------------------------------------------------------------- shared helpers

namespace math_detail {

// A missing argument reads as the real 0, so handlers can ask for any index from 0 up without
// checking argc. The fallback is static because a reference to it is returned.
const Value& Arg(int32_t argc, const Value* args, int32_t i) {
    static const Value kMissing = {VALUE_REAL, nullptr, 0.0};
    return i < argc && args != nullptr ? args[i] : kMissing;
}

// x arrives by value, so it is already computed when the old content of result is released.
void SetReal(Value* result, double x) {
    SetRealKind(result);
    result->real = x;
}

// Leaves the number itself to the caller, which must store result->real afterwards.
void SetRealKind(Value* result) {
    Value_Free(result);
    result->kind = VALUE_REAL;
    result->ref = nullptr;
}

// Makes result a string with room for n bytes and returns the block to fill. For n = 0 without a
// block to reuse it returns null, so callers must not write when n is 0.
char* PrepareText(Value* result, size_t n) {
    char* block = nullptr;
    // The block is reused only when the terminator fits as well: 5 bytes of text need a block of
    // at least 6.
    if (result->IsString() && result->ref != nullptr && MemoryManager::GetSize(result->ref) >= n + 1) {
        block = static_cast<char*>(result->ref);
    } else {
        Value_Free(result);
        if (n > 0) block = static_cast<char*>(MEM_ALLOC(n + 1, false));
    }
    if (block != nullptr) block[n] = '\0';
    result->kind = VALUE_STRING;
    result->ref = block;
    result->real = 0;
    return block;
}

void SetText(Value* result, const char* bytes, size_t n) {
    char* block = PrepareText(result, n);
    // The bytes may lie in the very block that PrepareText reused, so the copy has to allow for
    // overlap. With n = 0 both pointers may be null and nothing is touched.
    if (n > 0) std::memmove(block, bytes, n);
}

// A null text counts as length 0 and becomes an empty string.
void SetText(Value* result, const char* text) { SetText(result, text, text != nullptr ? std::strlen(text) : 0); }

// The old content of result is released before the copy is made, so v must not be result itself.
void SetCopy(Value* result, const Value* v) {
    Value_Free(result);
    Value_Copy(result, v);
}

// Rounds to the nearest whole number, with halves going to the even one in the default rounding
// mode: 2.5 gives 2 and 3.5 gives 4. NaN gives 0.
int32_t RoundArg(double x) {
    if (std::isnan(x)) return 0;
    double r = std::nearbyint(x);
    // Limits are tested before the cast, since casting a double outside the range of int32_t is
    // undefined.
    if (r <= -2147483648.0) return INT32_MIN;
    if (r >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(r);
}

// Drops the fraction toward zero, so -2.7 gives -2; NaN and out-of-range values are handled as in
// RoundArg.
int32_t TruncArg(double x) {
    if (std::isnan(x)) return 0;
    double r = std::trunc(x);
    if (r <= -2147483648.0) return INT32_MIN;
    if (r >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(r);
}

int64_t TruncInt64(double x) {
    // The upper bound is exclusive because 2^63 itself does not fit. The test is negated so that
    // NaN, which fails both comparisons, also gives INT64_MIN.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(x);
}

} // namespace math_detail

using namespace math_detail;

namespace {

// π as the engine has it, a single-precision value.
constexpr double kPi = static_cast<float>(3.14159265358979323846);
// Trigonometric results below this magnitude are taken as exactly 0.
constexpr float kTrigSnap = 0.00001f;
// A lengthdir result this close to a whole number is taken as that number.
constexpr float kLengthdirSnap = 0.0001f;

// Rounds to single precision and widens again: 16777217 comes back as 16777216.
double Single(double x) { return static_cast<float>(x); }

// With the single-precision π, the sine of a half turn is about -0.00000009; this makes it exactly
// 0.
double SnapSingle(double x) {
    float r = static_cast<float>(x);
    return std::fabs(r) < kTrigSnap ? 0.0 : r;
}

// The processor's conversion: values outside the range become INT32_MIN.
int32_t ToInt32(double x) {
    // Written as a negated range test so that NaN ends up here as well.
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
}

// A 63-bit number from two draws: the first the low word, the second the
// high word without its top bit.
uint64_t Draw63() {
    // The draws stand in separate statements to fix their order; within one expression the
    // compiler could choose which comes first.
    uint64_t low = Random_Next();
    uint64_t high = Random_Next() & 0x7FFFFFFFu;
    return (high << 32) | low;
}

// Negating in unsigned arithmetic keeps INT64_MIN well defined: its magnitude is 2^63, which
// int64_t cannot hold.
uint64_t Magnitude(int64_t m) { return m < 0 ? 0 - static_cast<uint64_t>(m) : static_cast<uint64_t>(m); }

// The 63-bit draw modulo |m|, with m's sign; m is never 0.
int64_t IRandomCore(int64_t m) {
    // The draw is below 2^63, so the remainder fits int64_t and can be negated. For m = 6 the
    // results are 0 to 5, for m = -4 they are 0 down to -3.
    int64_t r = static_cast<int64_t>(Draw63() % Magnitude(m));
    return m < 0 ? -r : r;
}

// Every argument must be a real; the first extreme one is copied.
void SelectExtreme(Value* result, int32_t argc, Value* args, bool largest, const char* message) {
    // The result is 0 from the start, so a refused or empty argument list returns 0.
    SetReal(result, 0);
    if (argc <= 0) return;
    for (int32_t i = 0; i < argc; ++i) {
        // Kinds are checked in a pass of their own, so a string in last place is refused just like
        // one in first place.
        if (!args[i].IsReal()) {
            Code_Error_Report(message, false);
            return;
        }
    }
    int32_t best = 0;
    for (int32_t i = 1; i < argc; ++i) {
        // Strict comparison keeps the earliest of equals. Comparisons with NaN are false, so a NaN
        // in first place stays chosen and one further on is never picked.
        if (largest ? args[i].real > args[best].real : args[i].real < args[best].real) best = i;
    }
    SetCopy(result, &args[best]);
}

// Vertical results are negated because y grows downward. Length 10 at direction 90 gives about
// -0.0000004 horizontally, which snaps to 0, and -10 vertically.
double Lengthdir(double length, double direction, bool vertical) {
    double angle = Single(direction * kPi / 180.0);
    float r = static_cast<float>(vertical ? -length * std::sin(angle) : length * std::cos(angle));
    // Truncation looks only toward zero: 3.00005 becomes 3, while 2.99995 is compared with 2 and
    // stays as it is.
    float whole = std::trunc(r);
    // Adding 0 turns a -0 from a small negative result into 0.
    if (std::fabs(r - whole) < kLengthdirSnap) return whole + 0.0f;
    return r;
}

double Length(double x, double y, double z = 0) { return std::sqrt(x * x + y * y + z * z); }

} // namespace

#define HANDLER(name) \
    void name(Value* result, Instance*, Instance*, [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)
// A and R rely on parameters named argc and args, which HANDLER declares; the three macros are
// undefined again after the last handler.
#define A(i) Arg(argc, args, i)
#define R(i) RealArg(argc, args, i)

// ---------------------------------------------------------------- kind tests and arrays

HANDLER(F_IsReal) { SetReal(result, A(0).Kind() == VALUE_REAL ? 1 : 0); }
HANDLER(F_IsString) { SetReal(result, A(0).Kind() == VALUE_STRING ? 1 : 0); }
HANDLER(F_IsArray) { SetReal(result, A(0).Kind() == VALUE_ARRAY ? 1 : 0); }

// Measures the first row only; anything but an array, or an array without rows, has length 0.
HANDLER(F_ArrayLength1D) {
    const Value& v = A(0);
    const ValueArray* a = v.IsArray() ? v.Array() : nullptr;
    SetReal(result, a != nullptr && a->rowCount > 0 ? a->rows[0].length : 0);
}

HANDLER(F_ArrayLength2D) {
    const Value& v = A(0);
    const Value& row = A(1);
    const ValueArray* a = v.IsArray() ? v.Array() : nullptr;
    double length = 0;
    if (a != nullptr && row.IsReal()) {
        double r = std::trunc(row.real);
        // The row is compared while still a double, so NaN or a huge number fails here and never
        // reaches the cast. A row of 1.9 means row 1.
        if (r >= 0 && r < a->rowCount) length = a->rows[static_cast<int32_t>(r)].length;
    }
    SetReal(result, length);
}

HANDLER(F_ArrayHeight2D) {
    const Value& v = A(0);
    const ValueArray* a = v.IsArray() ? v.Array() : nullptr;
    SetReal(result, a != nullptr ? a->rowCount : 0);
}

// ---------------------------------------------------------------- random numbers

HANDLER(F_Random) { SetReal(result, Random_Real(R(0))); }

HANDLER(F_RandomRange) {
    double a = R(0), b = R(1);
    // The bounds may come in either order: for 10 and 4, low is 4 and the width 6, so a draw of
    // 0.5 gives 7.
    double low = a < b ? a : b;
    SetReal(result, low + Random_Real(1.0) * std::fabs(b - a));
}

HANDLER(F_IRandom) {
    double n = R(0);
    // One step away from zero, so the bound itself can be drawn.
    int64_t m = TruncInt64(n >= 0 ? n + 1 : n - 1);
    SetReal(result, static_cast<double>(IRandomCore(m)));
}

HANDLER(F_IRandomRange) {
    double a = R(0), b = R(1);
    double low = a < b ? a : b;
    double high = a < b ? b : a;
    int64_t base = TruncInt64(low);
    // The 1 makes the upper bound reachable and keeps span from being 0 when the bounds are equal.
    // For 3 and 7 the span is 5, giving 3 to 7.
    uint64_t span = Magnitude(TruncInt64(high - low + 1));
    SetReal(result, static_cast<double>(base) + static_cast<double>(Draw63() % span));
}

HANDLER(F_RandomSetSeed) {
    // Going through unsigned types keeps the low 32 bits, so a seed of -1 becomes 4294967295.
    Random_SetSeed(static_cast<uint32_t>(static_cast<uint64_t>(TruncInt64(R(0)))));
    SetReal(result, 0);
}

HANDLER(F_RandomGetSeed) { SetReal(result, Random_GetSeed()); }

HANDLER(F_Randomize) {
    uint64_t t = static_cast<uint64_t>(Timing_GetMicroseconds()) + static_cast<uint64_t>(Timing_GetStartCount());
    uint32_t low = static_cast<uint32_t>(t);
    uint32_t high = static_cast<uint32_t>(t >> 32);
    // Folds the upper half of the time and two shifted parts into 32 bits. For t = 5 that is 5 ^ 0
    // ^ 327680 = 327685.
    uint32_t seed = (high + low) ^ static_cast<uint16_t>(t >> 16) ^ (low << 16);
    Random_SetSeed(seed);
    // Scripts get the seed as a signed number, so one above 2147483647 is returned as negative.
    SetReal(result, static_cast<int32_t>(seed));
}

// ---------------------------------------------------------------- rounding and arithmetic

HANDLER(F_Abs) { SetReal(result, Single(std::fabs(Single(R(0))))); }
// Halves go to the even neighbour by default, so 2.5 gives 2. Like floor and ceil, a result beyond
// 32 bits becomes INT32_MIN.
HANDLER(F_Round) { SetReal(result, ToInt32(std::nearbyint(R(0)))); }
HANDLER(F_Floor) { SetReal(result, ToInt32(std::floor(R(0)))); }
HANDLER(F_Ceil) { SetReal(result, ToInt32(std::ceil(R(0)))); }

HANDLER(F_Sign) {
    double x = R(0);
    // NaN fails both comparisons and counts as 1.
    SetReal(result, x == 0 ? 0 : (x < 0 ? -1 : 1));
}

HANDLER(F_Frac) {
    double x = R(0);
    // The fraction keeps the sign of x: -2.75 gives -0.75.
    SetReal(result, x - std::trunc(x));
}

HANDLER(F_Sqrt) {
    SetRealKind(result);
    double x = R(0);
    if (x < 0) {
        Code_Error_Report("Cannot apply sqrt to negative number.", false);
        return;
    }
    result->real = std::sqrt(x);
}

HANDLER(F_Sqr) {
    double x = R(0);
    SetReal(result, x * x);
}

HANDLER(F_Exp) { SetReal(result, std::exp(R(0))); }
HANDLER(F_Ln) { SetReal(result, std::log(R(0))); }
HANDLER(F_Log10) { SetReal(result, std::log10(R(0))); }
HANDLER(F_Log2) { SetReal(result, std::log(R(0)) / std::log(2.0)); }
// The base comes first: 2 and 8 give about 3.
HANDLER(F_LogN) { SetReal(result, std::log(R(1)) / std::log(R(0))); }
HANDLER(F_Power) { SetReal(result, std::pow(R(0), R(1))); }
HANDLER(F_DegToRad) { SetReal(result, R(0) * kPi / 180.0); }
HANDLER(F_RadToDeg) { SetReal(result, R(0) * 180.0 / kPi); }

// ---------------------------------------------------------------- trigonometry

HANDLER(F_Sin) { SetReal(result, SnapSingle(std::sin(Single(R(0))))); }
HANDLER(F_Cos) { SetReal(result, SnapSingle(std::cos(Single(R(0))))); }
HANDLER(F_Tan) { SetReal(result, SnapSingle(std::tan(Single(R(0))))); }

HANDLER(F_ArcSin) {
    SetRealKind(result);
    // Narrowing comes before the range check, so 1.00000001 rounds to 1 and is accepted.
    double x = Single(R(0));
    if (x < -1 || x > 1) {
        Code_Error_Report("Error in function arcsin().", false);
        return;
    }
    result->real = SnapSingle(std::asin(x));
}

HANDLER(F_ArcCos) {
    SetRealKind(result);
    double x = Single(R(0));
    if (x < -1 || x > 1) {
        Code_Error_Report("Error in function arccos().", false);
        result->real = 0;
        return;
    }
    result->real = SnapSingle(std::acos(x));
}

HANDLER(F_ArcTan) { SetReal(result, SnapSingle(std::atan(Single(R(0))))); }
// The first argument is y and the second x, as in std::atan2.
HANDLER(F_ArcTan2) { SetReal(result, SnapSingle(std::atan2(Single(R(0)), Single(R(1))))); }

// ---------------------------------------------------------------- selection

HANDLER(F_Min) { SelectExtreme(result, argc, args, false, "Error min(): illegal argument; strings not permitted"); }
HANDLER(F_Max) { SelectExtreme(result, argc, args, true, "Error max(): illegal argument; strings not permitted"); }

HANDLER(F_Mean) {
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) sum += args[i].real;
    SetReal(result, argc > 0 ? sum / argc : 0);
}

HANDLER(F_Median) {
    if (argc <= 0) {
        SetReal(result, 0);
        return;
    }
    // Takes out the smallest remaining value, the earliest of equals first,
    // until the middle one; no sort, so NaN cannot upset the order.
    std::vector<double> values(static_cast<size_t>(argc));
    for (int32_t i = 0; i < argc; ++i) values[i] = args[i].real;
    std::vector<bool> taken(values.size(), false);
    double picked = 0;
    // Runs argc / 2 + 1 times, so an even count gives the upper of the two middle values: 4, 1, 3,
    // 2 gives 3.
    for (int32_t step = 0; step <= argc / 2; ++step) {
        int32_t smallest = -1;
        for (int32_t j = 0; j < argc; ++j) {
            // The first value not yet taken is accepted without a comparison, so smallest is a
            // valid index after the loop even if only NaN is left.
            if (!taken[j] && (smallest < 0 || values[j] < values[smallest])) smallest = j;
        }
        taken[smallest] = true;
        picked = values[smallest];
    }
    SetReal(result, picked);
}

HANDLER(F_Choose) {
    if (argc <= 0) {
        SetReal(result, 0);
        return;
    }
    // Copies the whole value, so strings and arrays can be chosen as well as numbers.
    SetCopy(result, &args[Random_Int(argc)]);
}

HANDLER(F_Clamp) {
    double v = R(0), low = R(1), high = R(2);
    // The upper bound is applied last and wins if the bounds are crossed: 5 between 8 and 3
    // becomes 8, then 3.
    if (v < low) v = low;
    if (v > high) v = high;
    SetReal(result, v);
}

HANDLER(F_Lerp) {
    double a = R(0), b = R(1), t = R(2);
    // t is not limited to 0 to 1: from 10 to 20, a t of 1.5 gives 25.
    SetReal(result, (b - a) * t + a);
}

// ---------------------------------------------------------------- geometry

HANDLER(F_PointDistance) {
    // Coordinates are narrowed before the subtraction, but the difference and its square are
    // computed in double; only the final distance is narrowed again.
    double dx = Single(R(2)) - Single(R(0));
    double dy = Single(R(3)) - Single(R(1));
    SetReal(result, Single(Length(dx, dy)));
}

HANDLER(F_PointDistance3D) {
    double dx = Single(R(3)) - Single(R(0));
    double dy = Single(R(4)) - Single(R(1));
    double dz = Single(R(5)) - Single(R(2));
    SetReal(result, Single(Length(dx, dy, dz)));
}

HANDLER(F_PointDirection) {
    SetReal(result, Math_PointDirection(static_cast<float>(R(0)), static_cast<float>(R(1)), static_cast<float>(R(2)),
                                        static_cast<float>(R(3))));
}

HANDLER(F_LengthdirX) { SetReal(result, Lengthdir(R(0), R(1), false)); }
HANDLER(F_LengthdirY) { SetReal(result, Lengthdir(R(0), R(1), true)); }

HANDLER(F_DotProduct) { SetReal(result, R(0) * R(2) + R(1) * R(3)); }
HANDLER(F_DotProduct3D) { SetReal(result, R(0) * R(3) + R(1) * R(4) + R(2) * R(5)); }

// Divides the dot product by both lengths, each rounded to single precision first. For (3, 4) and
// (4, 3) that is 24 / 25 = 0.96.
HANDLER(F_DotProductNormalised) {
    double x1 = Single(R(0)), y1 = Single(R(1)), x2 = Single(R(2)), y2 = Single(R(3));
    double l1 = Single(Length(x1, y1));
    double l2 = Single(Length(x2, y2));
    SetReal(result, (x1 * x2 + y1 * y2) / (l1 * l2));
}

HANDLER(F_DotProduct3DNormalised) {
    double x1 = Single(R(0)), y1 = Single(R(1)), z1 = Single(R(2));
    double x2 = Single(R(3)), y2 = Single(R(4)), z2 = Single(R(5));
    double l1 = Single(Length(x1, y1, z1));
    double l2 = Single(Length(x2, y2, z2));
    SetReal(result, (x1 * x2 + y1 * y2 + z1 * z2) / (l1 * l2));
}

HANDLER(F_MathSetEpsilon) {
    SetReal(result, 0);
    const Value& v = A(0);
    if (!v.IsReal()) return;
    // 0 is allowed and 1 is not. NaN fails both tests and is reported, and a refused value leaves
    // the epsilon as it was.
    if (v.real >= 0 && v.real < 1) {
        g_MathEpsilon = v.real;
    } else {
        Code_Error_Report("math_set_epsilon :: value should be between 0 and 1", true);
    }
}

#undef HANDLER
#undef A
#undef R

// ---------------------------------------------------------------- direct entries

double Math_FAbs(double x) { return std::fabs(x); }
double Math_Abs(double x) { return std::fabs(x); }

// Snaps near-zero results as F_Cos does, but neither the argument nor the result is narrowed to
// single precision.
double Math_Cos(double x) {
    double c = std::cos(x);
    return std::fabs(c) < kTrigSnap ? 0.0 : c;
}

double Math_Mod(double a, double b) { return std::fmod(a, b); }
double Math_Random(double x) { return Random_Real(x); }

int32_t Math_IRandom(int32_t n) {
    // Widened before the step, since adding 1 to INT32_MAX would overflow 32 bits. The result lies
    // between 0 and n, so it fits int32_t again.
    int64_t m = n >= 0 ? int64_t{n} + 1 : int64_t{n} - 1;
    return static_cast<int32_t>(IRandomCore(m));
}

// Takes an array of pointers to values, where F_Choose has the values themselves in a row.
void Math_Choose(Value* result, int32_t count, Value** args) {
    if (count <= 0 || args == nullptr) {
        SetReal(result, 0);
        return;
    }
    SetCopy(result, args[Random_Int(count)]);
}

// Gives degrees counterclockwise from the right, with y growing downward, so straight down is 270
// and straight up 90. Two equal points give 0.
float Math_PointDirection(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1;
    float dy = y2 - y1;
    if (dx == 0) {
        if (dy > 0) return 270;
        if (dy < 0) return 90;
        return 0;
    }
    float d = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / kPi);
    // atan2 counts the other way because y points down, so the sign is turned: a step of (1, -1)
    // has d = -45 and gives 45, while (1, 1) has d = 45 and gives 315.
    if (d <= 0) return -d;
    return static_cast<float>(360.0 - d);
}

float Math_Floor(float x) { return std::floor(x); }

// ---------------------------------------------------------------- registration

namespace {

struct MathRow {
    const char* name;
    BuiltinHandler handler;
    int32_t argCount;
};

// Handlers registered with this count can be called without arguments and must deal with argc
// being 0 themselves.
constexpr int32_t ANY = FUNCTION_ARGS_ANY;

// One handler may serve several names: min3 and max3 are F_Min and F_Max with a fixed count of
// three.
const MathRow kRows[] = {
    {"is_real", F_IsReal, 1},
    {"is_string", F_IsString, 1},
    {"is_array", F_IsArray, 1},
    {"array_length_1d", F_ArrayLength1D, 1},
    {"array_length_2d", F_ArrayLength2D, 2},
    {"array_height_2d", F_ArrayHeight2D, 1},
    {"random", F_Random, 1},
    {"random_range", F_RandomRange, 2},
    {"irandom", F_IRandom, 1},
    {"irandom_range", F_IRandomRange, 2},
    {"random_set_seed", F_RandomSetSeed, 1},
    {"random_get_seed", F_RandomGetSeed, 0},
    {"randomize", F_Randomize, 0},
    {"abs", F_Abs, 1},
    {"round", F_Round, 1},
    {"floor", F_Floor, 1},
    {"ceil", F_Ceil, 1},
    {"sign", F_Sign, 1},
    {"frac", F_Frac, 1},
    {"sqrt", F_Sqrt, 1},
    {"sqr", F_Sqr, 1},
    {"exp", F_Exp, 1},
    {"ln", F_Ln, 1},
    {"log10", F_Log10, 1},
    {"log2", F_Log2, 1},
    {"logn", F_LogN, 2},
    {"power", F_Power, 2},
    {"degtorad", F_DegToRad, 1},
    {"radtodeg", F_RadToDeg, 1},
    {"sin", F_Sin, 1},
    {"cos", F_Cos, 1},
    {"tan", F_Tan, 1},
    {"arcsin", F_ArcSin, 1},
    {"arccos", F_ArcCos, 1},
    {"arctan", F_ArcTan, 1},
    {"arctan2", F_ArcTan2, 2},
    {"min", F_Min, ANY},
    {"max", F_Max, ANY},
    {"min3", F_Min, 3},
    {"max3", F_Max, 3},
    {"mean", F_Mean, ANY},
    {"median", F_Median, ANY},
    {"choose", F_Choose, ANY},
    {"clamp", F_Clamp, 3},
    {"lerp", F_Lerp, 3},
    {"real", F_Real, 1},
    {"string", F_String, 1},
    {"string_format", F_StringFormat, 3},
    {"chr", F_Chr, 1},
    {"ansi_char", F_AnsiChar, 1},
    {"ord", F_Ord, 1},
    {"string_length", F_StringLength, 1},
    {"string_pos", F_StringPos, 2},
    {"string_copy", F_StringCopy, 3},
    {"string_char_at", F_StringCharAt, 2},
    {"string_byte_length", F_StringByteLength, 1},
    {"string_byte_at", F_StringByteAt, 2},
    {"string_set_byte_at", F_StringSetByteAt, 3},
    {"string_delete", F_StringDelete, 3},
    {"string_insert", F_StringInsert, 3},
    {"string_lower", F_StringLower, 1},
    {"string_upper", F_StringUpper, 1},
    {"string_repeat", F_StringRepeat, 2},
    {"string_letters", F_StringLetters, 1},
    {"string_digits", F_StringDigits, 1},
    {"string_lettersdigits", F_StringLettersDigits, 1},
    {"string_replace", F_StringReplace, 3},
    {"string_replace_all", F_StringReplaceAll, 3},
    {"string_count", F_StringCount, 2},
    {"point_distance", F_PointDistance, 4},
    {"point_distance_3d", F_PointDistance3D, 6},
    {"point_direction", F_PointDirection, 4},
    {"lengthdir_x", F_LengthdirX, 2},
    {"lengthdir_y", F_LengthdirY, 2},
    {"dot_product", F_DotProduct, 4},
    {"dot_product_3d", F_DotProduct3D, 6},
    {"dot_product_normalised", F_DotProductNormalised, 4},
    {"dot_product_3d_normalised", F_DotProduct3DNormalised, 6},
    {"math_set_epsilon", F_MathSetEpsilon, 1},
};
// Adding or dropping a row without changing this number stops the build, so a row cannot go
// missing unnoticed.
static_assert(sizeof kRows / sizeof kRows[0] == 79);

} // namespace

void InitMathFunctions() {
    for (const MathRow& row : kRows) Code_Function_Add(row.name, row.handler, row.argCount);
}
