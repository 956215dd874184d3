// Small text conversions used across the engine. Results are engine blocks.
#pragma once

#include <cstdint>

// *holder becomes a trimmed copy of text (its old string is freed): bytes
// that read as a signed value of 32 or less (controls, blank, and every byte
// from 0x80 up) are dropped at both ends. Null text gives null; text with
// nothing else gives an empty string.
void String_Trim(char** holder, const char* text);

// Each byte becomes one 16-bit unit of the same value (no UTF-8 decoding).
char16_t* String_ToWide(const char* text);
// Each 16-bit unit keeps its low byte.
char* String_FromWide(const char16_t* wide);
