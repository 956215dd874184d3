// The red winged skorv: the green one's drift; stomped it walks on as a red
// skorv, and its shells are red.
#include "Game.h"

namespace {

constexpr double kLeft = -8;

void Unwinged(Instance* self, Instance* other) { KB(instance_create, KV(x) + kLeft, KV(y), KR(obj_skorv_red)); }

} // namespace

KIT_EVENT(obj_paraskorv_red, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(Unwinged, kLeft, false)); }

KIT_EVENT(obj_paraskorv_red, Other, 11) { Skorv_KnockedOff(self, other, KR(spr_shell_red_down)); }

KIT_EVENT(obj_paraskorv_red, Other, 10) { Skorv_DeadShell(self, other, KR(spr_shell_red)); }
