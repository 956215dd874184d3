// Above the room's top, where a warp vine ends: a hero who climbs up into
// it, all of him out of the room, goes to the vine's room.
#include "Game.h"

namespace {

constexpr double kClimbing = 3;

} // namespace

KIT_EVENT(obj_vinewarp, Collision, 0) {
    if (!Kit_Eq(KS_OF(other, jumpnow), kClimbing) || !Kit_Lt(KV_OF(other, bbox_bottom), 1)) return;
    KIT_WITH(other) KB(instance_destroy);
    RoomWarp_ChangeRoom(self, other, KS(myroom));
}
