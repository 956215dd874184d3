// What the small things that walk, slide or fall share on the ground: coming
// down onto a piece from high enough, and being lifted out of a slope.
#include "Game.h"

namespace {

constexpr double kLandFrom = 11; // a top closer above the ground's top than this passes through

} // namespace

bool Ground_Land(Instance* self, Instance* other, double height) {
    const double groundY = KV_OF(other, y);
    if (!Kit_Lt(KV(y), groundY - kLandFrom) || !Kit_Gt(KV(vspeed), 0)) return false;
    KV(y) = groundY - height;
    KV(vspeed) = 0;
    KV(gravity) = 0;
    return true;
}

void Ground_LiftOutOfSlopes(Instance* self, Instance* other) {
    while (Kit_True(KB(collision_rectangle, KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_bottom),
                       KR(obj_slopeparent), 1, 0)))
        KV(y) -= 1;
}
