// The fence spark: a glowing spark crawling over a fence as the climber does.
// It cannot be stomped and shrugs off the hero's projectiles; on the far side
// of the fence only an explosion or the pow killer reach it.
#include "Game.h"

namespace {

constexpr double kYellow = 65535;

} // namespace

KIT_EVENT(obj_netspark, Create, 0) {
    Fence_Create(self, other);
    KS(ID) = Light_Attach(self, other, kYellow, KR(spr_smalldark));
}
KIT_EVENT(obj_netspark, Other, 4) { Fence_SetOff(self, other); }
KIT_EVENT(obj_netspark, Step, 0) {
    Light_Keep(self, other, kYellow, KR(spr_smalldark));
    Fence_Leaves(self, other);
}
KIT_EVENT(obj_netspark, Alarm, 0) { Fence_Turn(self, other); }
KIT_EVENT(obj_netspark, Alarm, 1) { Fence_LookAgain(self, other); }

// The killers reach it on the near side only.
KIT_EVENT(obj_netspark, Collision, 180) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_180(self, other);
}
KIT_EVENT(obj_netspark, Collision, 179) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_179(self, other);
}
KIT_EVENT(obj_netspark, Collision, 168) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_168(self, other);
}
KIT_EVENT(obj_netspark, Collision, 167) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_167(self, other);
}
KIT_EVENT(obj_netspark, Collision, 162) {
    if (!Fence_OnFarSide(self)) kls_Object_obj_parenemyactive_Collision_162(self, other);
}
// A projectile bursts on it.
KIT_EVENT(obj_netspark, Collision, 143) {
    if (!Fence_OnFarSide(self)) KIT_WITH(other) KB(event_user, 0);
}

KIT_EVENT(obj_netspark, Collision, 0) { Spark_HeroContact(self, other, Fence_OnFarSide); }

KIT_EVENT(obj_netspark, Other, 0) { KB(instance_destroy); }
