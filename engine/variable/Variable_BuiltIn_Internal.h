// Helpers shared by the builtin-variable files.
#pragma once

#include "code/Code_Main.h"

// out becomes the real value (whatever it held is released).
void BuiltIn_SetReal(Value* out, double value);
// out becomes a copy of text, reusing its buffer when large enough; null or
// "" gives a string value with no buffer.
void BuiltIn_SetText(Value* out, const char* text);
// The text a value holds; null for a value that is not a string.
const char* BuiltIn_TextOf(const Value* in);
