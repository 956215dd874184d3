// The exit markers' creation codes: the two ends of an in-room pipe link,
// each naming where the traveller comes out of the other (at postx + 16).
#include "Game.h"

namespace {

void Exit(Instance* self, [[maybe_unused]] Instance* other, double x, double y) {
    KS(postx) = x;
    KS(posty) = y;
}

} // namespace

KIT_ROOM_CREATE(rmSeekingSwitchesB, 225) { Exit(self, other, 928, 224); }
KIT_ROOM_CREATE(rmSeekingSwitchesB, 226) { Exit(self, other, 608, 272); }

KIT_ROOM_CREATE(rmAuroraHeights, 248) { Exit(self, other, 496, 160); }
KIT_ROOM_CREATE(rmAuroraHeights, 249) { Exit(self, other, 400, 368); }
KIT_ROOM_CREATE(rmAuroraHeights, 250) { Exit(self, other, 1360, 304); }
KIT_ROOM_CREATE(rmAuroraHeights, 251) { Exit(self, other, 368, 80); }
