// The level prizes' creation codes: which item, star or key a level's end
// gives.
#include "Game.h"

KIT_ROOM_CREATE(rmSeekingSwitchesC, 13) { KV(image_index) = 3; } // the bunny
