// The gems' creation codes: a gem given its colour, which its frame set and
// its light take, or set further back; the others keep their grid's colour.
#include "Game.h"

// Tints single gems, or moves them in depth, one body for each, found by room and number. The
// colours are in GameMaker's order, with red in the lowest byte: 255 is full red, 32768 is 128
// times 256, a half-bright green, and 16711680 is 255 times 65536, full blue.
KIT_ROOM_CREATE(rmTitleScreen, 0) { KV(image_blend) = 32768; }
KIT_ROOM_CREATE(rmTitleScreen, 1) { KV(image_blend) = 16711680; }
KIT_ROOM_CREATE(rmTitleScreen, 2) { KV(image_blend) = 255; }
KIT_ROOM_CREATE(rmTitleScreen, 3) { KV(image_blend) = 255; }
KIT_ROOM_CREATE(rmCutscene, 10) { KV(image_blend) = 255; }
KIT_ROOM_CREATE(rmTutorial, 0) { KV(image_blend) = 32768; }
KIT_ROOM_CREATE(rmTutorial, 1) { KV(image_blend) = 16711680; }
KIT_ROOM_CREATE(rmTutorial, 10) { KV(image_blend) = 32768; }
KIT_ROOM_CREATE(rmTutorial, 11) { KV(image_blend) = 16711680; }
KIT_ROOM_CREATE(rmTutorial, 15) { KV(image_blend) = 32768; }
KIT_ROOM_CREATE(rmFrostByteTown, 0) { KV(image_blend) = 32768; }
KIT_ROOM_CREATE(rmFrostByteTown, 3) { KV(image_blend) = 32768; }
KIT_ROOM_CREATE(rmSeekingSwitchesB, 16) { KV(image_blend) = 255; }
KIT_ROOM_CREATE(rmSeekingSwitchesB, 17) { KV(image_blend) = 32768; }
KIT_ROOM_CREATE(rmCelestialPlainsB, 2) { KV(image_blend) = 32768; }
// GameMaker draws higher depths first, so at 12 this gem lies behind whatever has a lower depth.
// Its colour is not touched here.
KIT_ROOM_CREATE(rmAuroraHeights, 21) { KV(depth) = 12; }
KIT_ROOM_CREATE(rmAuroraHeightsB, 0) { KV(image_blend) = 32768; }
KIT_ROOM_CREATE(rmSapphireShrineD, 0) { KV(depth) = 12; }
KIT_ROOM_CREATE(rmSapphireShrineD, 2) { KV(image_blend) = 255; }
KIT_ROOM_CREATE(rmBlackjack, 14) { KV(image_blend) = 32768; }
KIT_ROOM_CREATE(rmExchange, 3) { KV(image_blend) = 255; }
KIT_ROOM_CREATE(rmExchange, 4) { KV(image_blend) = 16711680; }
KIT_ROOM_CREATE(rmExchange, 5) { KV(image_blend) = 16711680; }
