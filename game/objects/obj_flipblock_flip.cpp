// A flip block spinning after a bump: nothing stops at it. After its turns
// it is a solid flip block again, but never around the hero; then it tries
// again after every further turn.
#include "Game.h"

namespace {
constexpr double kTurns = 8;
}

KIT_EVENT(obj_flipblock_flip, Create, 0) {
    KV(image_speed) = 0.15;
    KS(flips) = kTurns;
}

KIT_EVENT(obj_flipblock_flip, Other, 7) {
    if (!Kit_Eq(KS(flips), 0)) KS(flips) -= 1;
    if (!Kit_Eq(KS(flips), 0)) return;
    const double x = KV(x), y = KV(y);
    if (Kit_True(KB(collision_rectangle, x, y, x + 15, y + 15, KR(obj_pelko), 0, 0))) return;
    KB(instance_create, x, y, KR(obj_flipblock));
    KB(instance_destroy);
}
