// A stomped round wumpet, stunned for good: the hero carries and throws it
// like any carryable, and from the moment he takes it up until it has come
// to rest it kills the first enemy it meets, dying with it.
#include <cmath>

#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kSize = 16;

// Its ground row is measured from its position, its top-left corner; its
// walls are looked for a step ahead, along its own edges.
void GroundPhysics(Instance* self, Instance* other) {
    const int32_t solid = KR(obj_solid);
    const double x = KV(x), y = KV(y);
    Carry_Loose(self, other, x, x + kSize - 1, y + kSize - 1);
    // Come to rest it is harmless again.
    if (Kit_Eq(KS(thrown), 1) && Kit_Eq(KV(hspeed), 0)) KS(thrown) = 0;
    const double ahead = KV(x) + KV(hspeed);
    if (Kit_Gt(KV(hspeed), 0) && Kit_True(KB(collision_line, ahead + kSize - 1, KV(y), ahead + kSize - 1, KV(y) + kSize - 1, solid, 0, 0)))
        KV(hspeed) = -KV(hspeed).Real();
    const double behind = KV(x) + KV(hspeed);
    if (Kit_Lt(KV(hspeed), 0) && Kit_True(KB(collision_line, behind, KV(y), behind, KV(y) + kSize - 1, solid, 0, 0)))
        KV(hspeed) = -KV(hspeed).Real();
}

} // namespace

KIT_EVENT(obj_roundwumpet_hold, Create, 0) {
    KV(image_speed) = 0.15;
    KS(thrown) = 0;
    KS(held) = 0;
    KS(direct) = 0;
    KV(gravity) = kGravity;
    KS(hitpoint) = 0;
}

KIT_EVENT(obj_roundwumpet_hold, Step, 2) {
    if (Carry_Hold(self, other, Carry_Facing::Direct)) Carry_Dropped(self, other);
    if (Kit_Eq(KS(held), 0)) GroundPhysics(self, other);
    Carry_BackInSight(self, other);
}

KIT_EVENT(obj_roundwumpet_hold, Collision, 8) { Carry_Land(self, other); }

// Taken up it is dangerous at once.
KIT_EVENT(obj_roundwumpet_hold, Collision, 0) {
    if (Carry_PickUp(self, other, false)) KS(thrown) = 1;
}

// Its body, the walking wumpet's, falls out of the level; its killer
// destroys it.
KIT_EVENT(obj_roundwumpet_hold, Other, 10) {
    KS(imdead) = KB(instance_create, KV(x) + 8, KV(y) + 16, KR(obj_enemy_dead));
    const int32_t body = int32_t(KS(imdead));
    KV_ON(body, sprite_index) = KR(spr_roundwumpet);
    KV_ON(body, image_index) = KV(image_index).Real();
    if (Kit_Eq(KS(held), 1)) KS_ON(KR(obj_pelko), holding) = 0;
}

KIT_EVENT(obj_roundwumpet_hold, Other, 5) { Carry_HandOff(self, other); }

// Mirrored within its own 16 pixels unless it faces right.
KIT_EVENT(obj_roundwumpet_hold, Draw, 0) {
    const bool right = Kit_Eq(KS(direct), 1);
    const double x = KB(round, KV(x)) + (right ? 0 : kSize);
    KB(draw_sprite_ext, KV(sprite_index), std::floor(KV(image_index).Real()), x, KV(y), right ? 1 : -1, 1, 0, kWhite, 1);
}

KIT_EVENT(obj_roundwumpet_hold, KeyRelease, 17) { Carry_Throw(self, other); }
