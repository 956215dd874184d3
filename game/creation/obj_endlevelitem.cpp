// The level prizes' creation codes: which item, star or key a level's end
// gives. The prize is an item of the inventory unless its sprite says a star
// or a special key; its frame says which one.
#include "Game.h"

namespace {

void Star(Instance* self, [[maybe_unused]] Instance* other, double number) {
    KV(sprite_index) = KR(spr_vstars);
    KV(image_index) = number;
}

} // namespace

KIT_ROOM_CREATE(rmSeekingSwitchesC, 13) { KV(image_index) = 3; }   // the bunny
KIT_ROOM_CREATE(rmCelestialPlainsB, 12) { KV(image_index) = 13; }  // the rock
KIT_ROOM_CREATE(rmAuroraHeightsB, 4) { KV(image_index) = 11; }     // the rocket
// The sapphire star is star 0, the prize's first frame.
KIT_ROOM_CREATE(rmSapphireShrineD, 3) { KV(sprite_index) = KR(spr_vstars); }
KIT_ROOM_CREATE(rmSpectralAnalysisC, 6) { KV(image_index) = 6; }   // the music box
KIT_ROOM_CREATE(rmChromaticWavesC, 13) { KV(image_index) = 12; }   // the plum
KIT_ROOM_CREATE(rmKaleidoscopeNetworkC, 10) { KV(image_index) = 8; } // the anchor
KIT_ROOM_CREATE(rmEmeraldShrineD, 10) { Star(self, other, 1); }
KIT_ROOM_CREATE(rmRuinsOfHueB, 5) { KV(image_index) = 5; }         // the feather
KIT_ROOM_CREATE(rmVortaneHorizonB, 9) { KV(image_index) = 14; }    // the lightning bolt
// The ice key, special item 4.
KIT_ROOM_CREATE(rmVibrantBreachB, 22) {
    KV(sprite_index) = KR(spr_spkeys);
    KV(image_index) = 1;
}
KIT_ROOM_CREATE(rmRubyShrineC, 23) { Star(self, other, 2); }
