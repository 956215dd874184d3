// The gorlet: a shelled walker with spikes on its back. Jumping on it hurts
// like walking into it; a spin jump bounces the hero off, and only one made
// riding the shoe destroys it.
#include "Game.h"

namespace {

constexpr SkorvWalk kWalk{0.5, false, false}; // the green skorv's

} // namespace

KIT_EVENT(obj_gorlet, Create, 0) { Walker_Create(self, other); }

// A gorlet already on its way keeps its speed.
KIT_EVENT(obj_gorlet, Alarm, 10) {
    if (Kit_Eq(KV(hspeed), 0)) Walker_SetOff(self, other, kWalk.turn);
}

KIT_EVENT(obj_gorlet, Step, 0) { Skorv_Step(self, other, kWalk); }

KIT_EVENT(obj_gorlet, Collision, 0) {
    HazardChoices gorlet;
    gorlet.spin = HazardSpin::kKillInShoe;
    gorlet.smokeX = -8;
    Hazard_HeroContact(self, other, gorlet);
}

KIT_EVENT(obj_gorlet, Collision, 8) { Ground_Land(self, other, 16); }

KIT_EVENT(obj_gorlet, Collision, 142) { Walker_KnockedFromBelow(self, other); }

KIT_EVENT(obj_gorlet, Other, 10) { Skorv_DeadShell(self, other, KR(spr_gorlet_dead)); }
KIT_EVENT(obj_gorlet, Other, 11) { Skorv_KnockedOff(self, other, KR(spr_gorlet_dead)); }

KIT_EVENT(obj_gorlet, Draw, 0) { Walker_DrawFacing(self, other); }
