// The picture coins' creation codes: which of the seven coins each placed
// coin is. The coin in rmSeekingSwitchesB has no code: it is coin 0.
#include "Game.h"

KIT_ROOM_CREATE(rmCelestialPlains, 24) { KS(picnum) = 1; }
KIT_ROOM_CREATE(rmSapphireShrineB, 64) { KS(picnum) = 2; }
KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 53) { KS(picnum) = 3; }
KIT_ROOM_CREATE(rmEmeraldShrineB, 30) { KS(picnum) = 4; }
KIT_ROOM_CREATE(rmRubyShrineB, 11) { KS(picnum) = 5; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityB, 151) { KS(picnum) = 6; }
