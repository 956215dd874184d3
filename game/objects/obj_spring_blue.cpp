// The blue spring: a spring that lasts while the red switch's effect does.
// It bounces and is carried like the plain spring, stays behind at the
// room's end, and gone, it leaves the hero's hands empty.
#include "Game.h"

KIT_EVENT(obj_spring_blue, Create, 0) { Spring_Create(self, other); }

KIT_EVENT(obj_spring_blue, Destroy, 0) {
    if (Kit_Eq(KS(held), 1)) KS_ON(KR(obj_pelko), holding) = 0;
}

KIT_EVENT(obj_spring_blue, Step, 2) { Carry_EndStep(self, other, Carry_Facing::None); }

KIT_EVENT(obj_spring_blue, Collision, 8) { Carry_Land(self, other); }

KIT_EVENT(obj_spring_blue, Collision, 0) { Spring_HeroContact(self, other, false); }

KIT_EVENT(obj_spring_blue, Other, 7) { Spring_Rest(self, other); }

KIT_EVENT(obj_spring_blue, KeyRelease, 17) { Carry_Throw(self, other); }
