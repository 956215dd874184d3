// The beetle of the vines and nets: it crawls up to the top of its climbable
// area, then slides back down to the bottom upside down, and climbs again.
// Gravity has no hold on it and it never moves sideways.
#include "Game.h"

namespace {

constexpr double kClimb = -0.75, kSlide = 1.5;

// Each end is seen in the row just beyond the box.
bool ClimbableAt(Instance* self, Instance* other, double row) {
    return KLINE(KV(bbox_left), row, KV(bbox_right), row, KR(obj_climb));
}

} // namespace

KIT_EVENT(obj_ralveton, Create, 0) {
    KV(image_speed) = 0.15;
    KV(vspeed) = kClimb;
    KS(direct) = 1;
}

// The second test sees a turn the first made: with nothing to climb above
// or below, it climbs.
KIT_EVENT(obj_ralveton, Step, 0) {
    if (Kit_Lt(KV(vspeed), 0) && !ClimbableAt(self, other, KV(bbox_top) - 1)) {
        KV(vspeed) = kSlide;
        KS(direct) = -1;
    }
    if (Kit_Gt(KV(vspeed), 0) && !ClimbableAt(self, other, KV(bbox_bottom) + 1)) {
        KV(vspeed) = kClimb;
        KS(direct) = 1;
    }
}

KIT_EVENT(obj_ralveton, Collision, 0) { Enemy_HeroContact(self, other, Enemy_StompedCopy); }

KIT_EVENT(obj_ralveton, Collision, 142) { Hazard_BumpedBlock(self, other); }

// Sliding it is drawn upside down over the same rows.
KIT_EVENT(obj_ralveton, Draw, 0) {
    const bool up = Kit_Eq(KS(direct), 1);
    KB(draw_sprite_ext, KV(sprite_index), KV(image_index), KV(x), KB(round, KV(y)) + (up ? 0 : 16), 1, up ? 1 : -1, 0,
       kWhite, 1);
}
