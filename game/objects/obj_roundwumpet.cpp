// The round wumpet: a walker facing its way that, stomped or knocked from
// below, does not die but lies stunned, a body the hero can carry and throw.
#include "Game.h"

namespace {

constexpr double kWalk = 0.5;
constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kHeight = 16;
constexpr double kLeft = -8; // from its top centre to the body's top left
constexpr double kPopUp = -3;

// The stunned body lies where it stood.
void Stunned(Instance* self, Instance* other) {
    KS(imdead) = KB(instance_create, KV(x) + kLeft, KV(y), KR(obj_roundwumpet_hold));
    KS_ON(int32_t(KS(imdead)), direct) = 0;
}

} // namespace

KIT_EVENT(obj_roundwumpet, Create, 0) { Walker_Create(self, other); }

KIT_EVENT(obj_roundwumpet, Alarm, 10) { Walker_SetOff(self, other, kWalk); }

KIT_EVENT(obj_roundwumpet, Step, 0) {
    Walker_Turn(self, other, WalkerTurns{});
    Walker_HeldOrFalling(self, other, Walker_OnGround(self, other), kGravity, kFastestFall);
    Walker_FaceMotion(self, other);
    Ground_LiftOutOfSlopes(self, other);
}

KIT_EVENT(obj_roundwumpet, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(Stunned, kLeft, false)); }

KIT_EVENT(obj_roundwumpet, Collision, 8) { Ground_Land(self, other, kHeight); }

KIT_EVENT(obj_roundwumpet, Collision, 142) { Walker_KnockedFromBelow(self, other); }

// Knocked from below the body pops up a little above where it walked.
KIT_EVENT(obj_roundwumpet, Other, 11) {
    KS(imdead) = KB(instance_create, KV(x) + kLeft, KV(y) - 2, KR(obj_roundwumpet_hold));
    const int32_t body = int32_t(KS(imdead));
    KS_ON(body, direct) = 0;
    KV_ON(body, vspeed) = kPopUp;
}

KIT_EVENT(obj_roundwumpet, Draw, 0) { Walker_DrawFacing(self, other); }
