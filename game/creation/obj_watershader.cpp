// The water's creation codes: the rooms whose water is green, or red.
#include "Game.h"

// Only the sprite is replaced, so water without a code keeps the one it was created with.
KIT_ROOM_CREATE(rmChromaticWaves, 22) { KV(sprite_index) = KR(spr_watertop_g); }
KIT_ROOM_CREATE(rmChromaticWavesB, 290) { KV(sprite_index) = KR(spr_watertop_g); }
KIT_ROOM_CREATE(rmChromaticWavesC, 20) { KV(sprite_index) = KR(spr_watertop_g); }
KIT_ROOM_CREATE(rmEmeraldShrine, 179) { KV(sprite_index) = KR(spr_watertop_g); }
KIT_ROOM_CREATE(rmEmeraldShrineB, 228) { KV(sprite_index) = KR(spr_watertop_g); }
KIT_ROOM_CREATE(rmEmeraldShrineC, 215) { KV(sprite_index) = KR(spr_watertop_g); }
KIT_ROOM_CREATE(rmPalaceOfLuminosityB, 2) { KV(sprite_index) = KR(spr_watertop_g); }
// The one red water; the green one in rmPalaceOfLuminosityB is also number 2, as the numbers
// belong to their own room.
KIT_ROOM_CREATE(rmPalaceOfLuminosityC, 2) { KV(sprite_index) = KR(spr_watertop_r); }
