// The winged wumpet: it walks like the plain wumpet and every 100 steps or
// so flies three hops, small, big and small, flapping its wings; stomped it
// loses them and walks on as a plain wumpet.
#include "Game.h"

namespace {

constexpr double kWalk = 0.5;
constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kHeight = 16;
constexpr double kHopWait = 100;
constexpr double kSmallHop = -3, kBigHop = -5;

// Each landing moves the flight on by one hop; the third one's landing ends it.
void NextHop(Instance* self) {
    if (Kit_Eq(KS(jumptype), 3)) {
        KS(jumptype) = 0;
        KV(sprite_index) = KR(spr_parawumpet);
    }
    if (Kit_Eq(KS(jumptype), 2)) {
        KV(vspeed) = kSmallHop;
        KS(jumptype) = 3;
        KV_AT(alarm, 0) = kHopWait;
    }
    if (Kit_Eq(KS(jumptype), 1)) {
        KV(vspeed) = kBigHop;
        KS(jumptype) = 2;
    }
}

// A plain wumpet walking on its way.
void Unwinged(Instance* self, Instance* other) {
    KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_wumpet));
    KV_ON(int32_t(KS(ID)), hspeed) = KV(hspeed).Real();
}

} // namespace

KIT_EVENT(obj_parawumpet, Create, 0) {
    KV(gravity) = kGravity;
    KV_AT(alarm, 10) = 2;
    KV(image_speed) = 0.15;
    KS(jumptype) = 0;
}

KIT_EVENT(obj_parawumpet, Alarm, 10) {
    KV_AT(alarm, 0) = kHopWait;
    Walker_SetOff(self, other, kWalk);
}

KIT_EVENT(obj_parawumpet, Alarm, 0) {
    KV(vspeed) = kSmallHop;
    KV(sprite_index) = KR(spr_parawumpet2);
    KS(jumptype) = 1;
}

KIT_EVENT(obj_parawumpet, Step, 0) {
    // Its head bumps a ceiling: pushed down clear of it, it falls.
    Walker_OffCeiling(self, other, 1, false);
    WalkerTurns turns;
    turns.wallTop = 1;
    Walker_Turn(self, other, turns);
    // A hop just begun from the ground is not cancelled.
    if (Walker_OnGround(self, other)) {
        KV(gravity) = 0;
        if (Kit_Eq(KS(jumptype), 0)) KV(vspeed) = 0;
    } else {
        KV(gravity) = kGravity;
    }
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
    Ground_LiftOutOfSlopes(self, other);
}

KIT_EVENT(obj_parawumpet, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(Unwinged, 0, true)); }

KIT_EVENT(obj_parawumpet, Collision, 8) {
    if (!Kit_Lt(KV(y), KV_OF(other, y) - 11) || !Kit_Gt(KV(vspeed), 0)) return;
    KV(y) = KV_OF(other, y) - kHeight;
    NextHop(self);
    if (Kit_Eq(KS(jumptype), 0)) KV(vspeed) = 0;
    KV(gravity) = 0;
}

// Any touch of a slope is a landing.
KIT_EVENT(obj_parawumpet, Collision, 140) { NextHop(self); }

KIT_EVENT(obj_parawumpet, Collision, 142) { Hazard_BumpedBlock(self, other); }
