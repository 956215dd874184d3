#pragma once

#include <cstdint>

struct CompiledCodeEntry;

// The table generated from codes.txt, indexed by code-entry number.
extern const CompiledCodeEntry g_VortaneCodes[];
extern const int32_t g_VortaneCodeCount;

// The game name of the game's own container (its general settings).
constexpr const char VORTANE_GAME_NAME[] = "Vortane";

// Installs the game's compiled-code table and link records with the runner.
void VortaneGame_Register();
// Offers them to the runner for the game's own container only; any other
// container runs its own code.
void VortaneGame_Offer();
