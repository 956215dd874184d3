// The particle and effect builtin group.
#pragma once

#include <cstdint>

void InitParticleFunctions();
// Rows of the group's table (one a registered name).
int32_t Particle_BuiltinCount();
