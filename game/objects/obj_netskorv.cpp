// The fence climber: a skorv crawling over a fence and round its ends,
// turning from the near side to the far one and back. On the near side it
// meets the hero and the killers as an enemy; on the far side only the
// hero's fence punch, an explosion or the pow killer reach it.
#include "Game.h"

namespace {

// A stomped climber leaves its shell.
void Squashed(Instance* self, Instance* other) {
    KS(imdead) = KB(instance_create, KV(x), KV(y) + 16, KR(obj_enemy_stomped));
    const int32_t body = int32_t(KS(imdead));
    KV_ON(body, sprite_index) = KR(spr_shell);
    KV_ON(body, image_xscale) = KV(image_xscale).Get();
}

} // namespace

KIT_EVENT(obj_netskorv, Create, 0) { Fence_Create(self, other); }
KIT_EVENT(obj_netskorv, Other, 4) { Fence_SetOff(self, other); }

// At the fence's end it shows its turn, still, facing the way it came.
KIT_EVENT(obj_netskorv, Step, 0) {
    if (!Fence_Leaves(self, other)) return;
    const double heading = KS(ready);
    KV(sprite_index) = KR(spr_netskorvturn);
    KV(image_index) = Kit_Eq(heading, 0) || Kit_Eq(heading, 3) ? 0 : 1;
    KV(image_speed) = 0;
}

KIT_EVENT(obj_netskorv, Alarm, 0) {
    Fence_Turn(self, other);
    KV(sprite_index) = Fence_OnFarSide(self) ? KR(spr_netskorv2) : KR(spr_netskorv);
    KV(image_speed) = 0.15;
}

KIT_EVENT(obj_netskorv, Alarm, 1) { Fence_LookAgain(self, other); }

// The killers reach it on the near side only.
KIT_EVENT(obj_netskorv, Collision, 180) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_180(self, other);
}
KIT_EVENT(obj_netskorv, Collision, 179) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_179(self, other);
}
KIT_EVENT(obj_netskorv, Collision, 168) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_168(self, other);
}
KIT_EVENT(obj_netskorv, Collision, 167) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_167(self, other);
}
KIT_EVENT(obj_netskorv, Collision, 162) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_162(self, other);
}
KIT_EVENT(obj_netskorv, Collision, 143) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_143(self, other);
}

// The hero's punch through the fence kills it on the far side, star power or
// not; there nothing else of his touches it.
KIT_EVENT(obj_netskorv, Collision, 0) {
    if (Kit_Eq(KS_OF(other, kk), 1) && Fence_OnFarSide(self)) {
        KB(event_user, 0);
        KSCRIPT(scr_pointscale);
        KB(instance_destroy);
        return;
    }
    HazardChoices climber;
    climber.hidden = Fence_OnFarSide;
    climber.spin = HazardSpin::kKill;
    climber.squashed = Squashed;
    Hazard_HeroContact(self, other, climber);
}

// Knocked out, its shell falls.
KIT_EVENT(obj_netskorv, Other, 10) {
    KS(imdead) = KB(instance_create, KV(x) - 8, KV(y) + 16, KR(obj_enemy_dead));
    KV_ON(int32_t(KS(imdead)), sprite_index) = KR(spr_shell);
}

KIT_EVENT(obj_netskorv, Other, 0) { KB(instance_destroy); }
