// The parent of every bumpable block: its solid piece goes with it, and while
// it rises after a bump it throws up the hero and the carryables touching it.
#include "Game.h"

namespace {

constexpr double kHeroThrow = -2, kCarryableThrow = -3;

} // namespace

KIT_EVENT(obj_parblock, Destroy, 0) {
    KIT_WITH(KS(mysolid)) KB(instance_destroy);
}

KIT_EVENT(obj_parblock, Collision, 0) {
    if (Kit_Lt(KV(vspeed), 0)) KV_OF(other, vspeed) = kHeroThrow;
}

KIT_EVENT(obj_parblock, Collision, 141) {
    if (Kit_Lt(KV(vspeed), 0)) KV_OF(other, vspeed) = kCarryableThrow;
}
