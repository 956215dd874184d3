// A stomped round wumpet, stunned for good: the hero carries and throws it
// like any carryable, and from the moment he takes it up until it has come
// to rest it kills the first enemy it meets, dying with it.
#include <cmath>

#include "Game.h"

namespace {

constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kFriction = 0.075, kStopBelow = 0.125;
constexpr double kPopOut = -4;
constexpr double kOffCeiling = 1;
constexpr double kToss = 1.5, kTossUp = -1;
constexpr double kSize = 16;

bool Meets(Instance* self, Instance* other, double x1, double y1, double x2, double y2, int32_t object) {
    return Kit_True(KB(collision_rectangle, x1, y1, x2, y2, object, 0, 0));
}

// Dropped when the hero has lost his grip with Ctrl up: tossed his way.
void Dropped(Instance* self, Instance* other) {
    KB(audio_play_sound, KR(snd_kick), 0, 0);
    KS_ON(KR(obj_pelko), holding) = 0;
    KS(held) = 0;
    const double direct = KS_ON(KR(obj_pelko), direct), heroSpeed = KV_ON(KR(obj_pelko), hspeed);
    if (Kit_Eq(direct, 1)) KV(hspeed) = heroSpeed + kToss;
    if (Kit_Eq(direct, -1)) KV(hspeed) = heroSpeed - kToss;
    KV(vspeed) = kTossUp;
}

// Its probes are measured from its position, its top-left corner.
void GroundPhysics(Instance* self, Instance* other) {
    const int32_t solid = KR(obj_solid);
    const double x = KV(x), y = KV(y);
    if (Meets(self, other, x, y + kSize - 1, x + kSize - 1, y + kSize - 1, KR(obj_solidtop))) KV(vspeed) = 0;
    else KV(gravity) = kGravity;
    Ground_LiftOutOfSlopes(self, other);
    // Its block bumped from below, it hops; it stays what it is.
    if (Meets(self, other, KV(bbox_left), KV(bbox_top) + 4, KV(bbox_right), KV(bbox_bottom) - 2, KR(obj_parblock)) &&
        !Meets(self, other, KV(bbox_left), KV(bbox_top), KV(bbox_right), KV(bbox_top) + 4, solid))
        KV(vspeed) = kPopOut;
    if (Kit_Lt(KV(vspeed), 0) && Meets(self, other, KV(x), KV(y) - 1, KV(x) + kSize - 1, KV(y) - 1, solid))
        KV(vspeed) = kOffCeiling;
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
    if (Kit_Gt(KV(hspeed), 0)) KV(hspeed) -= kFriction;
    if (Kit_Lt(KV(hspeed), 0)) KV(hspeed) += kFriction;
    if (Kit_Gt(KV(hspeed), -kStopBelow) && Kit_Lt(KV(hspeed), kStopBelow)) KV(hspeed) = 0;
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
    if (Kit_Eq(KS(held), 1)) {
        KB(event_user, 1);
        if (KEXISTS(KR(obj_pelko))) {
            KS(direct) = Kit_Eq(KS_ON(KR(obj_pelko), direct), 1) ? 1 : -1;
            if (Kit_Eq(KS_ON(KR(obj_pelko), holding), 0)) {
                if (KKEY(kKeyCtrl)) KS_ON(KR(obj_pelko), holding) = 2;
                else Dropped(self, other);
            }
        }
    }
    if (Kit_Eq(KS(held), 0)) GroundPhysics(self, other);
    if (Kit_Eq(KV(visible), 0) && KEXISTS(KR(obj_pelko))) KV(visible) = 1;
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
