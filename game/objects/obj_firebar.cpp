// The fire bar: a pivot round which a straight chain of five fire balls
// turns; placed on the 32 x 16 grid it turns clockwise, else anticlockwise.
#include "Game.h"

KIT_EVENT(obj_firebar, Create, 0) { FireBar_Create(self, other); }
KIT_EVENT(obj_firebar, Other, 4) { FireBar_MakeChain(self, other, 5); }
