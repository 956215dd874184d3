// The red walking skorv: the green one's walk, but it turns back at ledges
// instead of walking off them; stomped it leaves a red shell.
#include "Game.h"

namespace {

constexpr SkorvWalk kWalk{0.5, true, false};
constexpr double kHeight = 16;
constexpr double kLeft = -8; // from its centre to the shell's top left

void ShellLeft(Instance* self, Instance* other) {
    KS(ID) = KB(instance_create, KV(x) + kLeft, KV(y), KR(obj_shell));
    KV_ON(int32_t(KS(ID)), sprite_index) = KR(spr_shell_red);
}

} // namespace

KIT_EVENT(obj_skorv_red, Create, 0) { Walker_Create(self, other); }

// Aimed at the hero whatever its speed.
KIT_EVENT(obj_skorv_red, Alarm, 10) { Walker_SetOff(self, other, kWalk.turn); }

KIT_EVENT(obj_skorv_red, Step, 0) { Skorv_Step(self, other, kWalk); }

KIT_EVENT(obj_skorv_red, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(ShellLeft, kLeft, false)); }

KIT_EVENT(obj_skorv_red, Collision, 8) { Ground_Land(self, other, kHeight); }

KIT_EVENT(obj_skorv_red, Collision, 142) { Walker_KnockedFromBelow(self, other); }

KIT_EVENT(obj_skorv_red, Other, 11) { Skorv_KnockedOff(self, other, KR(spr_shell_red_down)); }

KIT_EVENT(obj_skorv_red, Other, 10) { Skorv_DeadShell(self, other, KR(spr_shell_red)); }

KIT_EVENT(obj_skorv_red, Draw, 0) { Walker_DrawFacing(self, other); }
