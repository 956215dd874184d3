// The plain walking enemy, the model of every walker: it sets off towards
// the hero, turns at walls and at other enemies, walks off ledges, climbs
// slopes, and dies stomped, spin-stomped or knocked from below.
#include "Game.h"

namespace {

constexpr double kWalk = 0.5;
constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kHeight = 16;

void Squashed(Instance* self, Instance* other) { KB(instance_create, KV(x), KV(y), KR(obj_stomped)); }

} // namespace

KIT_EVENT(obj_wumpet, Create, 0) {
    KV(gravity) = kGravity;
    KV_AT(alarm, 10) = 2;
    KV(image_speed) = 0.15;
}

// It sets off towards the hero; with none about, to the left. One already
// moving keeps its speed.
KIT_EVENT(obj_wumpet, Alarm, 10) {
    if (Kit_Eq(KV(hspeed), 0)) Walker_SetOff(self, other, kWalk);
}

// Each test sees the turn an earlier one made.
KIT_EVENT(obj_wumpet, Step, 0) {
    Walker_Turn(self, other, WalkerTurns{});
    // Standing on ground or a slope; else falling. A ledge is no obstacle.
    Walker_HeldOrFalling(self, other, Walker_OnGround(self, other), kGravity, kFastestFall);
    Ground_LiftOutOfSlopes(self, other);
}

KIT_EVENT(obj_wumpet, Collision, 0) { Enemy_HeroContact(self, other, Squashed); }

// Falling onto one-way ground from high enough it stands on the ground's top.
KIT_EVENT(obj_wumpet, Collision, 8) { Ground_Land(self, other, kHeight); }

// A block bumped from below knocks it out for a flat 100.
KIT_EVENT(obj_wumpet, Collision, 142) { Hazard_BumpedBlock(self, other); }
