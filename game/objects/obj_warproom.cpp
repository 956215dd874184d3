// A room warp: the pipe traveller running into it goes to the room written
// in it, and arrives at its arrival point when it carries one.
#include "Game.h"

namespace {
constexpr double kArrivalOffset = 16; // the traveller's middle
}

KIT_EVENT(obj_warproom, Create, 0) { KS(postchange) = 0; }

KIT_EVENT(obj_warproom, Collision, 1) {
    RoomWarp_Send(self, other, int32_t(KV(id)), kArrivalOffset, KS(myroom));
    KIT_WITH(WITH_OTHER) KB(instance_destroy);
}
