// The power-up blocks' creation codes: what a block grows when it is not
// the mushroom.
#include "Game.h"

KIT_ROOM_CREATE(1162, rmSeekingSwitchesB) { KS(sprout) = 4; } // the shoe
