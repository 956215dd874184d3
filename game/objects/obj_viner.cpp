// The growing head of a vine: it climbs a pixel a step out of its block,
// leaving a climbable piece in each cell above the block, until it meets
// ground or leaves the room. Grown from a block on a room warp it is a warp
// vine, which leaves a way to the warp's room above the room's top.
#include "Game.h"

namespace {

constexpr double kPause = 4; // ready after a piece, so the block's own cell gets none

} // namespace

KIT_EVENT(obj_viner, Create, 0) {
    KV(image_speed) = 0.15;
    KS(ready) = 1;
    KV_AT(alarm, 0) = kPause;
    KV(vspeed) = -1;
    KS(warp) = 1;
    const double cx = KV(x) + 8, cy = KV(y) + 8;
    const double roomWarp = KB(collision_point, cx, cy, KR(obj_warproom), 0, 1);
    if (Kit_True(roomWarp)) KS(myroom) = KS_ON(roomWarp, myroom);
    else if (KPOINT(cx, cy, KR(obj_warpnextroom))) KS(myroom) = KB(room_next, KV(room));
    else KS(warp) = 0;
}

KIT_EVENT(obj_viner, Alarm, 0) { KS(ready) = 0; }

KIT_EVENT(obj_viner, Step, 0) {
    if (!Kit_Eq(KS(ready), 0) || !Kit_True(KB(place_snapped, 1, 16))) return;
    KS(ready) = 1;
    KB(instance_create, KV(x), KV(y), KR(obj_vine));
    KV_AT(alarm, 0) = kPause;
}

// Ground ends the vine, but not the ground in the block's own row.
KIT_EVENT(obj_viner, Collision, 7) {
    if (!Kit_Eq(KV_OF(other, y), KV(ystart))) KB(instance_destroy);
}

// Out through the top.
KIT_EVENT(obj_viner, Other, 0) {
    if (!Kit_Lt(KV(y), 0)) return;
    if (Kit_Eq(KS(warp), 1)) {
        KS(ID) = KB(instance_create, KV(x), -16, KR(obj_vinewarp));
        KS_ON(KS(ID), myroom) = KS(myroom);
    }
    KB(instance_destroy);
}
