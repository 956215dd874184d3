// Character-wise walking of the engine's UTF-8 texts. Characters are 16-bit
// codes; only the one-, two- and three-byte forms are read and written.
#pragma once

#include <cstdint>

// Reads the character at *cursor and moves the cursor past it. A lead byte
// below 0x80 is one byte, one with bit 5 clear two bytes, any other three
// (a four-byte lead is read as a three-byte form). Continuation bytes are
// not checked, but the cursor never passes the terminating NUL: at the NUL
// the result is 0 and the cursor stays.
uint16_t UTF8_DecodeChar(const char** cursor);
inline uint16_t UTF8_DecodeChar(char** cursor) {
    return UTF8_DecodeChar(const_cast<const char**>(cursor));
}

// Writes code at *cursor (one byte below 0x80, two below 0x800, else three)
// and moves the cursor past it; no NUL is written.
void UTF8_EncodeChar(char** cursor, uint16_t code);

// Number of characters; null counts as empty.
int32_t UTF8_Length(const char* text);

// Compares up to n characters by code: 0 when they are equal, else the
// difference of the first codes that differ. A text that ends first reads
// as code 0 from there; null counts as empty.
int32_t UTF8_CompareN(const char* a, const char* b, int32_t n);
