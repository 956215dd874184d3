#include "game_codetable.h"

#include "gamekit/GameKit_Codes.h"

void VortaneGame_Register() { GameKit_Install(g_VortaneCodes, g_VortaneCodeCount); }
