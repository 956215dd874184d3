// The coin block's creation code: a coin hidden in what looks like a brick.
#include "Game.h"

KIT_ROOM_CREATE(rmChromaticWavesB, 131) { KV(sprite_index) = KR(spr_brick); }
