// The room warps' creation codes: where each door's warp leads, and where
// the hero then stands in the room it leads to.
#include "Game.h"

// The shop's door back out: the hero stands before the shop's door in town.
KIT_ROOM_CREATE(rmFrostByteShop, 24) {
    KS(myroom) = KR(rmFrostByteTown);
    KS(postchange) = 1;
    KS(posttype) = 0;
    KS(postx) = 360;
    KS(posty) = 160;
}
