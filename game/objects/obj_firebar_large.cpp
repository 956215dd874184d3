// The large fire bar: the fire bar with a chain of ten balls.
#include "Game.h"

KIT_EVENT(obj_firebar_large, Create, 0) { FireBar_Create(self, other); }
KIT_EVENT(obj_firebar_large, Other, 4) { FireBar_MakeChain(self, other, 10); }
