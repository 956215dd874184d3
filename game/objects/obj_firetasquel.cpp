// The fire-spitting plant of a pipe that opens upward: it comes out, turns
// its head to the hero and spits two slow fire balls his way before it goes
// back in.
#include "Game.h"

namespace {

constexpr FirePlant kPlant = {.out = -0.75, .spitY = 1, .upward = -0.5, .frames = {{4, 5}, {6, 7}, {3, 2}, {1, 0}}};

} // namespace

KIT_EVENT(obj_firetasquel, Create, 0) { FirePlant_Create(self, other); }
KIT_EVENT(obj_firetasquel, Alarm, 0) { FirePlant_Inside(self, other); }
KIT_EVENT(obj_firetasquel, Alarm, 1) { FirePlant_Waiting(self, other, kPlant); }
KIT_EVENT(obj_firetasquel, Alarm, 2) { FirePlant_Outside(self, other); }
KIT_EVENT(obj_firetasquel, Alarm, 3) { FirePlant_GoingBack(self, other, kPlant); }
KIT_EVENT(obj_firetasquel, Alarm, 4) { FirePlant_Spit(self, other, kPlant, true); }
KIT_EVENT(obj_firetasquel, Alarm, 5) { FirePlant_Spit(self, other, kPlant, false); }
KIT_EVENT(obj_firetasquel, Step, 0) { FirePlant_Face(self, other, kPlant); }
KIT_EVENT(obj_firetasquel, Collision, 0) { FirePlant_HeroContact(self, other, kPlant); }
KIT_EVENT(obj_firetasquel, Collision, 142) { Hazard_BumpedBlock(self, other); }
