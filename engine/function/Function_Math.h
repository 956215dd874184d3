// The math group of builtins (kind tests, random numbers, rounding,
// arithmetic, trigonometry, selection, geometry and the strings placed among
// them), the comparison epsilon, and the entries the compiled game code
// calls without going through the builtin table.
#pragma once

#include <cstdint>

struct Value;
struct Instance;

// The tolerance of real comparisons in compiled code and bytecode; 0.00001
// until the game sets another with math_set_epsilon.
constexpr double MATH_DEFAULT_EPSILON = 0.00001;
extern double g_MathEpsilon;

// Puts the module back in its start state (the epsilon to its default).
void Math_Init();
void Math_End();

// Registers the group's 79 builtins in their fixed order.
void InitMathFunctions();

// Direct entries of the compiled game code.
double Math_FAbs(double x);
double Math_Abs(double x);
double Math_Cos(double x);           // double precision, |result| below 0.00001 gives 0
double Math_Mod(double a, double b); // remainder with the sign of a
double Math_Random(double x);        // a real in [0, x)
int32_t Math_IRandom(int32_t n);     // 0 .. n, or n .. 0 for negative n
// Copies into result one of the count arguments, picked by an integer draw;
// no arguments give real 0.
void Math_Choose(Value* result, int32_t count, Value** args);
// Degrees from (x1, y1) to (x2, y2), 0 to 360, with y growing downward.
float Math_PointDirection(float x1, float y1, float x2, float y2);
float Math_Floor(float x);

#define MATH_BUILTIN(name) void name(Value* result, Instance* self, Instance* other, int32_t argc, Value* args)

MATH_BUILTIN(F_IsReal);
MATH_BUILTIN(F_IsString);
MATH_BUILTIN(F_IsArray);
MATH_BUILTIN(F_ArrayLength1D);
MATH_BUILTIN(F_ArrayLength2D);
MATH_BUILTIN(F_ArrayHeight2D);
MATH_BUILTIN(F_Random);
MATH_BUILTIN(F_RandomRange);
MATH_BUILTIN(F_IRandom);
MATH_BUILTIN(F_IRandomRange);
MATH_BUILTIN(F_RandomSetSeed);
MATH_BUILTIN(F_RandomGetSeed);
MATH_BUILTIN(F_Randomize);
MATH_BUILTIN(F_Abs);
MATH_BUILTIN(F_Round);
MATH_BUILTIN(F_Floor);
MATH_BUILTIN(F_Ceil);
MATH_BUILTIN(F_Sign);
MATH_BUILTIN(F_Frac);
MATH_BUILTIN(F_Sqrt);
MATH_BUILTIN(F_Sqr);
MATH_BUILTIN(F_Exp);
MATH_BUILTIN(F_Ln);
MATH_BUILTIN(F_Log10);
MATH_BUILTIN(F_Log2);
MATH_BUILTIN(F_LogN);
MATH_BUILTIN(F_Power);
MATH_BUILTIN(F_DegToRad);
MATH_BUILTIN(F_RadToDeg);
MATH_BUILTIN(F_Sin);
MATH_BUILTIN(F_Cos);
MATH_BUILTIN(F_Tan);
MATH_BUILTIN(F_ArcSin);
MATH_BUILTIN(F_ArcCos);
MATH_BUILTIN(F_ArcTan);
MATH_BUILTIN(F_ArcTan2);
MATH_BUILTIN(F_Min); // also min3
MATH_BUILTIN(F_Max); // also max3
MATH_BUILTIN(F_Mean);
MATH_BUILTIN(F_Median);
MATH_BUILTIN(F_Choose);
MATH_BUILTIN(F_Clamp);
MATH_BUILTIN(F_Lerp);

MATH_BUILTIN(F_Real);
MATH_BUILTIN(F_String);
MATH_BUILTIN(F_StringFormat);
MATH_BUILTIN(F_Chr);
MATH_BUILTIN(F_AnsiChar);
MATH_BUILTIN(F_Ord);
MATH_BUILTIN(F_StringLength);
MATH_BUILTIN(F_StringPos);
MATH_BUILTIN(F_StringCopy);
MATH_BUILTIN(F_StringCharAt);
MATH_BUILTIN(F_StringByteLength);
MATH_BUILTIN(F_StringByteAt);
MATH_BUILTIN(F_StringSetByteAt);
MATH_BUILTIN(F_StringDelete);
MATH_BUILTIN(F_StringInsert);
MATH_BUILTIN(F_StringLower);
MATH_BUILTIN(F_StringUpper);
MATH_BUILTIN(F_StringRepeat);
MATH_BUILTIN(F_StringLetters);
MATH_BUILTIN(F_StringDigits);
MATH_BUILTIN(F_StringLettersDigits);
MATH_BUILTIN(F_StringReplace);
MATH_BUILTIN(F_StringReplaceAll);
MATH_BUILTIN(F_StringCount);

MATH_BUILTIN(F_PointDistance);
MATH_BUILTIN(F_PointDistance3D);
MATH_BUILTIN(F_PointDirection);
MATH_BUILTIN(F_LengthdirX);
MATH_BUILTIN(F_LengthdirY);
MATH_BUILTIN(F_DotProduct);
MATH_BUILTIN(F_DotProduct3D);
MATH_BUILTIN(F_DotProductNormalised);
MATH_BUILTIN(F_DotProduct3DNormalised);
MATH_BUILTIN(F_MathSetEpsilon);

#undef MATH_BUILTIN
