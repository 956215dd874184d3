// The hero walking into a door, seen from behind: in front of the opening
// door at first, then inside it, with what he carried.
#include "Game.h"

namespace {
constexpr double kStepInSteps = 27;
constexpr double kInsideDepth = 2; // the doors' own
constexpr double kFromBehind = 2;  // the warp pose's frame
}

KIT_EVENT(obj_doorpelko, Create, 0) {
    KSCRIPT(scr_pelkowarp);
    KV_AT(alarm, 0) = kStepInSteps;
    KS(myitem) = 0;
}

KIT_EVENT(obj_doorpelko, Alarm, 0) { KV(depth) = kInsideDepth; }

// The door's own place lies at (x - 8, y + 16).
KIT_EVENT(obj_doorpelko, Draw, 0) {
    if (Kit_Eq(KV(depth), kInsideDepth)) KB(draw_sprite, KR(spr_door_inside), 0, KV(x) - 8, KV(y) + 16);
    if (Kit_Gt(KS(myitem), 0)) KB(draw_sprite, KS(myitem), 0, KV(x) - 8, KV(y) + 16);
    KB(draw_sprite, KV(sprite_index), kFromBehind, KV(x), KV(y));
}
