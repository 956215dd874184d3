// The exit markers' creation codes: the two ends of an in-room pipe link,
// each naming where the traveller comes out of the other.
#include "Game.h"

KIT_ROOM_CREATE(rmSeekingSwitchesB, 225) {
    KS(postx) = 928;
    KS(posty) = 224;
}

KIT_ROOM_CREATE(rmSeekingSwitchesB, 226) {
    KS(postx) = 608;
    KS(posty) = 272;
}
