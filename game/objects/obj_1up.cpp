// The extra life, and the walk it shares with the mushroom and the poison:
// along the ground at a pixel a step, back from walls, off ledges, up out of
// slopes, a hop when the block under it is bumped.
#include "Game.h"

namespace {

constexpr double kWalk = 1;
constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kHop = -4;
constexpr double kOffCeiling = 1;
constexpr double kSize = 16;
constexpr double kFullHealth = 4;

} // namespace

// It sets off towards the hero when he is to its left; else, and with no
// hero about (in a pipe, say), to the right.
KIT_EVENT(obj_1up, Create, 0) {
    KV(gravity) = kGravity;
    const bool heroLeft =
        KEXISTS(KR(obj_pelko)) && Kit_Lt(KV_ON(KR(obj_pelko), x), KV(x));
    KV(hspeed) = heroLeft ? -kWalk : kWalk;
    KV(image_speed) = 0.15;
}

// Each test sees what an earlier one changed. Walls are looked for above the
// two bottom rows, so a low step does not turn it back.
KIT_EVENT(obj_1up, Step, 0) {
    const int32_t solid = KR(obj_solid);
    if (Kit_Gt(KV(hspeed), 0)) {
        const double ahead = KV(x) + KV(hspeed) + kSize - 1;
        if (Rect_Meets(self, other, ahead, KV(y), ahead, KV(y) + 13, solid)) KV(hspeed) = -kWalk;
    }
    if (Kit_Lt(KV(hspeed), 0)) {
        const double ahead = KV(x) + KV(hspeed) - 1;
        if (Rect_Meets(self, other, ahead, KV(y), ahead, KV(y) + 13, solid)) KV(hspeed) = kWalk;
    }
    const double below = KV(y) + kSize;
    const double ground = Rect_Find(self, other, KV(x), below, KV(x) + kSize - 1, below, KR(obj_solidtop));
    if (Kit_True(ground) || Rect_Meets(self, other, KV(x), below, KV(x) + kSize - 1, below, KR(obj_slopeparent), true)) {
        KV(gravity) = 0;
        KV(vspeed) = 0;
        if (Kit_True(ground)) KV(y) = KV_ON(int32_t(ground), y) - kSize;
    } else {
        KV(gravity) = kGravity;
    }
    // The motion phase still adds gravity to this.
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
    Ground_LiftOutOfSlopes(self, other);
    // The bumped block it stands on rises into its lower half.
    if (Rect_Meets(self, other, KV(bbox_left), KV(bbox_top) + 4, KV(bbox_right), KV(bbox_bottom) - 2,
                   KR(obj_parblock)))
        KV(vspeed) = kHop;
    if (Kit_Lt(KV(vspeed), 0) && Rect_Meets(self, other, KV(x), KV(y) - 1, KV(x) + kSize - 1, KV(y) - 1, solid))
        KV(vspeed) = kOffCeiling;
    if (Kit_Gt(KV(y), KV(room_height))) KB(instance_destroy);
}

KIT_EVENT(obj_1up, Collision, 0) { PickUp_Heal(self, other, kFullHealth); }

// Falling onto ground from high enough it stands on the ground's top; a
// touch from the side or from below does nothing here.
KIT_EVENT(obj_1up, Collision, 8) { Ground_Land(self, other, kSize); }
