#include "game_codetable.h"

void VortaneGame_Register() {}
