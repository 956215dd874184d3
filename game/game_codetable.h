#pragma once

#include <cstdint>

struct CompiledCodeEntry;

// The table generated from codes.txt, indexed by code-entry number.
extern const CompiledCodeEntry g_VortaneCodes[];
extern const int32_t g_VortaneCodeCount;

// Installs the game's compiled-code table and link records with the runner.
void VortaneGame_Register();
