// Base64 with the standard alphabet and "=" padding, no line breaks.
#pragma once

#include <cstdint>

// Room the encoded text of length bytes needs, with its NUL.
constexpr int64_t Base64_EncodedSize(int64_t length) { return (length + 2) / 3 * 4 + 1; }

// Writes the text and a NUL; a length of 0 writes nothing at all.
void Base64_Encode(const uint8_t* bytes, int length, char* outText);
// Decodes until "=", a character outside the alphabet, or the end of the text;
// writes at most size - 1 bytes, then a NUL when terminate is set and there is
// room. Gives the number of decoded bytes written.
int Base64_Decode(const char* text, int size, uint8_t* outBytes, bool terminate);
