// Argument and result helpers shared by the math group's source files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "code/Code_Main.h"

namespace math_detail {

// Argument i, or a real 0 when the caller passed fewer, so a miscounted call
// never reads past the argument array.
const Value& Arg(int32_t argc, const Value* args, int32_t i);
inline double RealArg(int32_t argc, const Value* args, int32_t i) { return Arg(argc, args, i).real; }

// The text a string argument holds; null for a missing text and for any
// other kind.
inline const char* TextOf(const Value& v) { return v.IsString() ? v.Str() : nullptr; }

void SetReal(Value* result, double x);
// Makes result a real but leaves its real field as the caller set it.
void SetRealKind(Value* result);
// Makes result a string with room for n bytes and a NUL at n, reusing its
// block when it is large enough; the block is null for n = 0.
char* PrepareText(Value* result, size_t n);
// Makes result a string of n bytes copied from bytes, reusing its block when
// it is large enough; n = 0 gives the empty text.
void SetText(Value* result, const char* bytes, size_t n);
void SetText(Value* result, const char* text);
// result becomes a copy of v.
void SetCopy(Value* result, const Value* v);

// Halves to even; saturated to the 32-bit range, NaN gives 0.
int32_t RoundArg(double x);
// Toward zero; saturated to the 32-bit range, NaN gives 0.
int32_t TruncArg(double x);
// Toward zero as the processor converts: NaN and values outside the 64-bit
// range give INT64_MIN.
int64_t TruncInt64(double x);

} // namespace math_detail
