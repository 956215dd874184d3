// The room warps' creation codes: where each door's warp leads, and where
// the hero then stands in the room it leads to (a door adds 8 to postx).
#include "Game.h"

namespace {

// A warp that also fixes the hero's arrival: standing (0) or in a pipe (1).
void Arrival(Instance* self, [[maybe_unused]] Instance* other, double room, double type, double x, double y) {
    KS(myroom) = room;
    KS(postchange) = 1;
    KS(posttype) = type;
    KS(postx) = x;
    KS(posty) = y;
}

} // namespace

// The shop's door back out: the hero stands before the shop's door in town.
KIT_ROOM_CREATE(rmFrostByteShop, 24) { Arrival(self, other, KR(rmFrostByteTown), 0, 360, 160); }

// The golden door into the card room; the room places the hero itself.
KIT_ROOM_CREATE(rmKiloByteBurg, 98) { KS(myroom) = KR(rmBlackjack); }

// The bar's right-hand door comes out of the town's pipe, its left-hand one
// before the bar's door.
KIT_ROOM_CREATE(rmKiloByteBar, 35) { Arrival(self, other, KR(rmKiloByteBurg), 1, 448, 240); }
KIT_ROOM_CREATE(rmKiloByteBar, 36) { Arrival(self, other, KR(rmKiloByteBurg), 0, 328, 160); }

// Back out of the card room by the golden door it was entered through.
KIT_ROOM_CREATE(rmBlackjack, 21) { Arrival(self, other, KR(rmKiloByteBurg), 0, 1112, 144); }

KIT_ROOM_CREATE(rmUnderByteLibrary, 34) { Arrival(self, other, KR(rmUnderByteVillage), 0, 344, 208); }
KIT_ROOM_CREATE(rmVrexLibrary, 13) { Arrival(self, other, KR(rmUnderByteLibrary), 0, 624, 96); }
