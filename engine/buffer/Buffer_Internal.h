// Helpers shared by the buffer sources; not for use outside the buffer module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "code/Code_Main.h"

namespace buffer_detail {

// Non-negative remainder of a by m (m > 0).
inline int64_t Mod(int64_t a, int64_t m) {
    int64_t r = a % m;
    return r < 0 ? r + m : r;
}

inline int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Encodes a number as a stored value of a type from 1 to 10 (not 7); gives its width.
int EncodeNumber(int type, double value, uint8_t* out);
double DecodeNumber(int type, const uint8_t* bytes);

// Releases what the value holds and makes it the real x.
void SetReal(Value* v, double x);
// Makes the value a text result with a cleared block of n bytes (the value's own
// block when it is large enough) and gives the block.
char* SetTextBlock(Value* v, size_t n);

// The text of a value with its NUL: a string without text is the empty text;
// a value that is not a string has none (null).
const char* TextOf(const Value* v);

} // namespace buffer_detail
