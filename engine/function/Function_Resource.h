// The resource builtins: sprites, backgrounds, sounds, fonts, scripts,
// paths, time lines, objects and rooms, and the asset lookups by name.
#pragma once

#include <cstdint>

// Registers the group in its order; the container's generation (set before)
// chooses some argument counts and which rows exist.
void InitResourceFunctions();
// The number of rows the group registers for a generation.
int32_t Resource_RegistrationCount(int32_t generation);
