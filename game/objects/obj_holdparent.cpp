// The parent of everything the hero can carry: a free item that falls out
// of the room is gone; its children's end steps run the ground physics
// (user event 0) and the follow of the hero's hands (user event 1).
#include "Game.h"

KIT_EVENT(obj_holdparent, Step, 0) { Carry_FallOut(self, other); }

KIT_EVENT(obj_holdparent, Other, 10) { Carry_GroundPhysics(self, other); }

KIT_EVENT(obj_holdparent, Other, 11) { Carry_Follow(self, other); }
