// The final room's star pedestals: which star each accepts. The first
// pedestal (place 2) has no code: it takes star 0 and counts the stars set.
#include "Game.h"

KIT_ROOM_CREATE(rmPalaceOfLuminosityD, 3) { KS(starnum) = 1; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityD, 4) { KS(starnum) = 2; }
