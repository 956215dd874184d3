// The gorlet: a shelled walker with spikes on its back. Jumping on it hurts
// like walking into it; a spin jump bounces the hero off, and only one made
// riding the shoe destroys it.
#include "Game.h"

KIT_EVENT(obj_gorlet, Create, 0) { ShellWalker_Create(self, other); }

// A gorlet already on its way keeps its speed.
KIT_EVENT(obj_gorlet, Alarm, 10) { ShellWalker_SetOff(self, other, false); }

KIT_EVENT(obj_gorlet, Step, 0) { ShellWalker_Step(self, other); }

KIT_EVENT(obj_gorlet, Collision, 0) {
    HazardChoices gorlet;
    gorlet.spin = HazardSpin::kKillInShoe;
    gorlet.smokeX = -8;
    Hazard_HeroContact(self, other, gorlet);
}

KIT_EVENT(obj_gorlet, Collision, 8) { Ground_Land(self, other, 16); }

KIT_EVENT(obj_gorlet, Collision, 142) { ShellWalker_Knocked(self, other); }

KIT_EVENT(obj_gorlet, Other, 10) { ShellWalker_Body(self, other, KR(spr_gorlet_dead)); }
KIT_EVENT(obj_gorlet, Other, 11) { ShellWalker_PopOut(self, other, KR(spr_gorlet_dead)); }

KIT_EVENT(obj_gorlet, Draw, 0) { ShellWalker_Draw(self, other); }
