#include "game_codetable.h"

#include "GameState.h"
#include "gamekit/GameKit_Codes.h"

void VortaneGame_Register() {
    GameKit_SetLayout(g_GameSlots, kit_global_count);
    GameKit_Install(g_VortaneCodes, g_VortaneCodeCount);
}
