// The hyper walking skorv: once started it chases the hero, speeding up
// towards him, and turns at walls and enemies at its full speed.
#include "Game.h"

namespace {

constexpr SkorvWalk kWalk{1.5, false, true};
constexpr double kGravity = 0.25;
constexpr double kHeight = 16;
constexpr double kLeft = -8; // from its centre to the shell's top left

void ShellLeft(Instance* self, Instance* other) {
    KS(ID) = KB(instance_create, KV(x) + kLeft, KV(y), KR(obj_shell));
    KV_ON(int32_t(KS(ID)), sprite_index) = KR(spr_shell_hyper);
}

} // namespace

KIT_EVENT(obj_skorv_hyper, Create, 0) {
    KV(gravity) = kGravity;
    KV_AT(alarm, 10) = 2;
    KS(chargenow) = 0;
    KS(direct) = 1;
}

KIT_EVENT(obj_skorv_hyper, Alarm, 10) { KS(chargenow) = 1; }

KIT_EVENT(obj_skorv_hyper, Step, 0) { Skorv_Step(self, other, kWalk); }

KIT_EVENT(obj_skorv_hyper, Collision, 0) { Hazard_HeroContact(self, other, Walker_Contact(ShellLeft, kLeft, false)); }

KIT_EVENT(obj_skorv_hyper, Collision, 8) { Ground_Land(self, other, kHeight); }

KIT_EVENT(obj_skorv_hyper, Collision, 142) { Walker_KnockedFromBelow(self, other); }

KIT_EVENT(obj_skorv_hyper, Other, 11) { Skorv_KnockedOff(self, other, KR(spr_shell_hyper_down)); }

KIT_EVENT(obj_skorv_hyper, Other, 10) { Skorv_DeadShell(self, other, KR(spr_shell_hyper)); }

KIT_EVENT(obj_skorv_hyper, Draw, 0) { Walker_DrawFacing(self, other); }
