// The exit markers' creation codes: the two ends of an in-room pipe link,
// each naming where the traveller comes out of the other.
#include "Game.h"

KIT_ROOM_CREATE(1167, rmSeekingSwitchesB) {
    KS(postx) = 928;
    KS(posty) = 224;
}

KIT_ROOM_CREATE(1168, rmSeekingSwitchesB) {
    KS(postx) = 608;
    KS(posty) = 272;
}
