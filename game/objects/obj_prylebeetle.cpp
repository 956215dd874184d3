// The pryle beetle: a shelled walker whose shell the hero's thrown
// projectiles break on; it walks on unharmed. Stomped it leaves its shell.
#include "Game.h"

namespace {

constexpr SkorvWalk kWalk{0.5, false, false}; // the green skorv's

void LeavesShell(Instance* self, Instance* other) {
    KS(ID) = KB(instance_create, KV(x) - 8, KV(y), KR(obj_shell));
    KV_ON(KS(ID), sprite_index) = KR(spr_shell_pryle);
}

} // namespace

KIT_EVENT(obj_prylebeetle, Create, 0) { Walker_Create(self, other); }

// Re-aimed at the hero even when it already moves.
KIT_EVENT(obj_prylebeetle, Alarm, 10) { Walker_SetOff(self, other, kWalk.turn); }

KIT_EVENT(obj_prylebeetle, Step, 0) { Skorv_Step(self, other, kWalk); }

KIT_EVENT(obj_prylebeetle, Collision, 0) {
    HazardChoices beetle;
    beetle.smokeX = -8;
    beetle.squashed = LeavesShell;
    Hazard_HeroContact(self, other, beetle);
}

KIT_EVENT(obj_prylebeetle, Collision, 8) { Ground_Land(self, other, 16); }

KIT_EVENT(obj_prylebeetle, Collision, 142) { Walker_KnockedFromBelow(self, other); }

// The projectile breaks on the shell: no points, nothing lost.
KIT_EVENT(obj_prylebeetle, Collision, 143) { KIT_WITH(other) KB(event_user, 0); }

KIT_EVENT(obj_prylebeetle, Other, 10) { Skorv_DeadShell(self, other, KR(spr_shell_pryle)); }
KIT_EVENT(obj_prylebeetle, Other, 11) { Skorv_KnockedOff(self, other, KR(spr_shell_pryle_down)); }

KIT_EVENT(obj_prylebeetle, Draw, 0) { Walker_DrawFacing(self, other); }
