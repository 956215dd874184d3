// The super spring: bounces the hero 11.5 pixels a step with the jump key
// down, 5 without; carried, thrown and taken along into the next room.
#include "Game.h"

KIT_EVENT(obj_spring_super, Create, 0) { Spring_Create(self, other); }

KIT_EVENT(obj_spring_super, Step, 2) { Carry_EndStep(self, other, Carry_Facing::None); }

KIT_EVENT(obj_spring_super, Collision, 8) { Carry_Land(self, other); }

KIT_EVENT(obj_spring_super, Collision, 0) { Spring_HeroContact(self, other, true); }

KIT_EVENT(obj_spring_super, Other, 7) { Spring_Rest(self, other); }

KIT_EVENT(obj_spring_super, Other, 5) { Carry_HandOff(self, other); }

KIT_EVENT(obj_spring_super, KeyRelease, 17) { Carry_Throw(self, other); }
