/*
 * Gives the kit this game's global slots, then either installs its code table at once or offers it
 * to the runner to install and uninstall.
 */
#include "game_codetable.h"

#include "GameState.h"
#include "gamekit/GameKit_Codes.h"
#include "runner/Runner_CodeCheck.h"

namespace {

bool Install() { return GameKit_Install(g_VortaneCodes, g_VortaneCodeCount); }

} // namespace

void VortaneGame_Register() {
    GameKit_SetLayout(g_GameSlots, kit_global_count);
    Install();
}

void VortaneGame_Offer() {
    // Static, since the runner is handed its address.
    static const RunnerGameCode kCode{VORTANE_GAME_NAME, Install, GameKit_Uninstall};
    GameKit_SetLayout(g_GameSlots, kit_global_count);
    Runner_OfferGameCode(&kCode);
}
