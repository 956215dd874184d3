// A next-room warp: the pipe traveller running into it goes on to the next
// room of the game, and arrives at its arrival point when it carries one.
#include "Game.h"

namespace {
constexpr double kArrivalOffset = 16; // the traveller's middle
}

KIT_EVENT(obj_warpnextroom, Create, 0) { KS(postchange) = 0; }

KIT_EVENT(obj_warpnextroom, Collision, 1) {
    RoomWarp_Send(self, other, int32_t(KV(id)), kArrivalOffset, KB(room_next, KV(room)));
    KIT_WITH(WITH_OTHER) KB(instance_destroy);
}
