// The hyper winged skorv: it chases the hero in both axes, through floors,
// pushed up only by slopes and down only by ceilings; stomped it walks on as
// a hyper skorv.
#include "Game.h"

namespace {

// From rest, 30 steps of 0.05 reach the top of 1.5; a full reversal takes 60.
constexpr double kChase = 0.05, kChaseTop = 1.5;
constexpr double kLeft = -8;
constexpr double kFlap = 0.25;

void Unwinged(Instance* self, Instance* other) { KB(instance_create, KV(x) + kLeft, KV(y), KR(obj_skorv_hyper)); }

// Caps one axis at a time, so a diagonal chase can reach about 2.12 overall.
double Clamped(double speed) { return speed > kChaseTop ? kChaseTop : speed < -kChaseTop ? -kChaseTop : speed; }

} // namespace

KIT_EVENT(obj_paraskorv_hyper, Create, 0) {
    // Until this alarm sets chargenow, Step makes its turns but skips the chase.
    KV_AT(alarm, 10) = 2;
    KS(chargenow) = 0;
    KS(direct) = 0;
}

KIT_EVENT(obj_paraskorv_hyper, Alarm, 10) { KS(chargenow) = 1; }

KIT_EVENT(obj_paraskorv_hyper, Step, 0) {
    const int32_t enemies = KR(obj_parenemy2), walls = KR(obj_solid);
    // Enemies, then walls, straight ahead turn it back at its speed.
    if (Kit_Gt(KV(hspeed), 0) && KLINE(KV(bbox_right) + KV(hspeed), KV(bbox_top), KV(bbox_right) + KV(hspeed), KV(bbox_bottom), enemies))
        KV(hspeed) = -KV(hspeed).Real();
    // Each test reads the hspeed the one before it left: caught between two enemies it flips from
    // 1 to -1 and back to 1.
    if (Kit_Lt(KV(hspeed), 0) && KLINE(KV(bbox_left) + KV(hspeed), KV(bbox_top), KV(bbox_left) + KV(hspeed), KV(bbox_bottom), enemies))
        KV(hspeed) = -KV(hspeed).Real();
    if (Kit_Gt(KV(hspeed), 0) &&
        KLINE(KV(bbox_right) + KV(hspeed), KV(bbox_top), KV(bbox_right) + KV(hspeed), KV(bbox_bottom) - 1, walls))
        KV(hspeed) = -KV(hspeed).Real();
    if (Kit_Lt(KV(hspeed), 0) &&
        KLINE(KV(bbox_left) + KV(hspeed), KV(bbox_top), KV(bbox_left) + KV(hspeed), KV(bbox_bottom) - 1, walls))
        KV(hspeed) = -KV(hspeed).Real();
    if (Kit_Gt(KV(hspeed), 0)) KS(direct) = 1;
    if (Kit_Lt(KV(hspeed), 0)) KS(direct) = -1;
    Ground_LiftOutOfSlopes(self, other);
    Walker_OffCeiling(self, other, 0, true);
    // Coming after the turns, the chase pulls against them: thrown back at -1.2 by a wall with the
    // hero beyond it, it ends the step at -1.15, yet faces right.
    if (Kit_Eq(KS(chargenow), 1) && KEXISTS(KR(obj_pelko))) {
        const double heroX = KV_ON(KR(obj_pelko), x), heroY = KV_ON(KR(obj_pelko), y);
        if (Kit_Gt(heroX, KV(x))) {
            KV(hspeed) += kChase;
            KS(direct) = 1;
        } else if (Kit_Lt(heroX, KV(x))) {
            KV(hspeed) -= kChase;
            KS(direct) = -1;
        }
        KV(hspeed) = Clamped(KV(hspeed));
        // Level with the hero, it keeps its vspeed and coasts past.
        if (Kit_Gt(heroY, KV(y))) KV(vspeed) += kChase;
        else if (Kit_Lt(heroY, KV(y))) KV(vspeed) -= kChase;
        KV(vspeed) = Clamped(KV(vspeed));
    }
    // The wings stop at a standstill and reach about 0.53 with both axes at their caps.
    KV(image_speed) = KV(speed) * kFlap;
}

KIT_EVENT(obj_paraskorv_hyper, Collision, 142) { Walker_KnockedFromBelow(self, other); }

KIT_EVENT(obj_paraskorv_hyper, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(Unwinged, kLeft, true)); }

KIT_EVENT(obj_paraskorv_hyper, Other, 11) { Skorv_KnockedOff(self, other, KR(spr_shell_hyper_down)); }

// Answers event_user(0), with which the kills in obj_parenemyactive begin, before the enemy is
// destroyed.
KIT_EVENT(obj_paraskorv_hyper, Other, 10) { Skorv_DeadShell(self, other, KR(spr_shell_hyper)); }

// Leaving over the top counts too, unlike in obj_parenemy2.
KIT_EVENT(obj_paraskorv_hyper, Other, 0) { KB(instance_destroy); }

KIT_EVENT(obj_paraskorv_hyper, Draw, 0) { Walker_DrawFacing(self, other); }
