// The signal blockers' creation codes: each placed with a code starts open,
// passing the signal on; the others start shut.
#include "Game.h"

KIT_ROOM_CREATE(rmRubyShrine, 44) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmRubyShrine, 45) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmRubyShrine, 47) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmPalaceOfLuminosity, 238) { KV(image_index) = 1; }
KIT_ROOM_CREATE(rmPalaceOfLuminosityB, 5) { KV(image_index) = 1; }
