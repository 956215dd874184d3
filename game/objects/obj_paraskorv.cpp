// The green winged skorv: it drifts at its own speeds, which the level's
// invisible markers change while it overlaps them; stomped it loses its
// wings and walks on as a green skorv.
#include "Game.h"

namespace {

constexpr double kMarkerPush = 0.0324;
constexpr double kLeft = -8; // from its centre to a top-left walker or shell

void Unwinged(Instance* self, Instance* other) { KB(instance_create, KV(x) + kLeft, KV(y), KR(obj_skorv)); }

} // namespace

KIT_EVENT(obj_paraskorv, Create, 0) { KS(direct) = 1; }

KIT_EVENT(obj_paraskorv, Step, 0) { Skorv_WingedStep(self, other); }

// Each overlapping marker adds its push; nothing caps or slows the drift.
KIT_EVENT(obj_paraskorv, Collision, 244) { KV(hspeed) += kMarkerPush; }
KIT_EVENT(obj_paraskorv, Collision, 243) { KV(hspeed) -= kMarkerPush; }
KIT_EVENT(obj_paraskorv, Collision, 242) { KV(vspeed) += kMarkerPush; }
KIT_EVENT(obj_paraskorv, Collision, 241) { KV(vspeed) -= kMarkerPush; }

KIT_EVENT(obj_paraskorv, Collision, 142) { Walker_KnockedFromBelow(self, other); }

KIT_EVENT(obj_paraskorv, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(Unwinged, kLeft, false)); }

KIT_EVENT(obj_paraskorv, Other, 11) { Skorv_KnockedOff(self, other, KR(spr_shell_down)); }

KIT_EVENT(obj_paraskorv, Other, 10) { Skorv_DeadShell(self, other, KR(spr_shell)); }

// Not an ordinary enemy: gone at whichever edge it leaves by.
KIT_EVENT(obj_paraskorv, Other, 0) { KB(instance_destroy); }

KIT_EVENT(obj_paraskorv, Draw, 0) { Walker_DrawFacing(self, other); }
