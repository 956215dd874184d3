// The spring: bounces the hero 9 pixels a step with the jump key down, 5
// without; carried, thrown and taken along into the next room.
#include "Game.h"

KIT_EVENT(obj_spring, Create, 0) { Spring_Create(self, other); }

KIT_EVENT(obj_spring, Step, 2) { Carry_EndStep(self, other, Carry_Facing::None); }

KIT_EVENT(obj_spring, Collision, 8) { Carry_Land(self, other); }

KIT_EVENT(obj_spring, Collision, 0) { Spring_HeroContact(self, other, false); }

KIT_EVENT(obj_spring, Other, 7) { Spring_Rest(self, other); }

KIT_EVENT(obj_spring, Other, 5) { Carry_HandOff(self, other); }

KIT_EVENT(obj_spring, KeyRelease, 17) { Carry_Throw(self, other); }
