// The green walking skorv: it walks like the wumpet and, stomped, leaves
// its shell behind; knocked from below it pops out upside down.
#include "Game.h"

namespace {

constexpr SkorvWalk kWalk{0.5, false, false};
constexpr double kHeight = 16;
constexpr double kLeft = -8; // from its centre to the shell's top left

// Stomped, its shell is left where it walked.
void ShellLeft(Instance* self, Instance* other) { KB(instance_create, KV(x) + kLeft, KV(y), KR(obj_shell)); }

} // namespace

KIT_EVENT(obj_skorv, Create, 0) { Walker_Create(self, other); }

// A skorv set walking by its creator keeps its speed.
KIT_EVENT(obj_skorv, Alarm, 10) {
    if (Kit_Eq(KV(hspeed), 0)) Walker_SetOff(self, other, kWalk.turn);
}

KIT_EVENT(obj_skorv, Step, 0) { Skorv_Step(self, other, kWalk); }

KIT_EVENT(obj_skorv, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(ShellLeft, kLeft, false)); }

KIT_EVENT(obj_skorv, Collision, 8) { Ground_Land(self, other, kHeight); }

KIT_EVENT(obj_skorv, Collision, 142) { Walker_KnockedFromBelow(self, other); }

KIT_EVENT(obj_skorv, Other, 11) { Skorv_KnockedOff(self, other, KR(spr_shell_down)); }

KIT_EVENT(obj_skorv, Other, 10) { Skorv_DeadShell(self, other, KR(spr_shell)); }

KIT_EVENT(obj_skorv, Draw, 0) { Walker_DrawFacing(self, other); }
