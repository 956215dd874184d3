// The power-up blocks' creation codes: which power-up grows out of each
// (0 mushroom, 1 extra life, 2 poison, 3 star, 4 shoe), or the look a block
// wears until it is used.
#include "Game.h"

// The tutorial's high block holds an extra life for the player who finds it.
KIT_ROOM_CREATE(rmTutorial, 62) { KS(sprout) = 1; }

KIT_ROOM_CREATE(rmSeekingSwitchesB, 158) { KS(sprout) = 4; }

KIT_ROOM_CREATE(rmSapphireShrine, 24) { KS(sprout) = 4; }
// A mushroom hidden in what looks like a brick.
KIT_ROOM_CREATE(rmSapphireShrine, 106) { KV(sprite_index) = KR(spr_brick); }

KIT_ROOM_CREATE(rmSpectralAnalysisB, 88) { KS(sprout) = 4; }

KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 307) { KS(sprout) = 1; }
