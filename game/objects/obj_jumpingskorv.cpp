// The jumping skorv: a green winged skorv that walks at half a pixel a step
// and hops again whenever it stands on ground; stomped it loses its wings
// and walks on as a green skorv.
#include "Game.h"

namespace {

constexpr double kWalk = 0.5;
constexpr double kGravity = 0.25;
constexpr double kFastestFall = 4;
constexpr double kHop = -6;
constexpr double kHeight = 16;
constexpr double kLeft = -8;

// The walker it becomes stands at its own x.
void Unwinged(Instance* self, Instance* other) { KB(instance_create, KV(x), KV(y), KR(obj_skorv)); }

} // namespace

KIT_EVENT(obj_jumpingskorv, Create, 0) { Walker_Create(self, other); }

KIT_EVENT(obj_jumpingskorv, Alarm, 10) { Walker_SetOff(self, other, kWalk); }

KIT_EVENT(obj_jumpingskorv, Step, 0) {
    Walker_Turn(self, other, WalkerTurns{});
    // Standing is taking off again.
    if (Walker_OnGround(self, other)) {
        KV(gravity) = 0;
        KV(vspeed) = kHop;
    } else {
        KV(gravity) = kGravity;
    }
    if (Kit_Gt(KV(vspeed), kFastestFall)) KV(vspeed) = kFastestFall;
    Walker_FaceMotion(self, other);
    Ground_LiftOutOfSlopes(self, other);
    Walker_OffCeiling(self, other, 1, true);
}

KIT_EVENT(obj_jumpingskorv, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(Unwinged, kLeft, true)); }

// Coming down onto ground from above it takes off again at once.
KIT_EVENT(obj_jumpingskorv, Collision, 8) {
    if (!Kit_Lt(KV(y), KV_OF(other, y) - 11) || !Kit_Gt(KV(vspeed), 0)) return;
    KV(y) = KV_OF(other, y) - kHeight;
    KV(vspeed) = kHop;
    KV(gravity) = 0;
}

KIT_EVENT(obj_jumpingskorv, Collision, 142) { Walker_KnockedFromBelow(self, other); }

KIT_EVENT(obj_jumpingskorv, Other, 11) { Skorv_KnockedOff(self, other, KR(spr_shell_down)); }

KIT_EVENT(obj_jumpingskorv, Other, 10) { Skorv_DeadShell(self, other, KR(spr_shell)); }

KIT_EVENT(obj_jumpingskorv, Draw, 0) { Walker_DrawFacing(self, other); }
