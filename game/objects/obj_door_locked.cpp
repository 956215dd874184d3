// A locked door: shut until a key puts an ordinary door in its place.
#include "Game.h"

KIT_EVENT(obj_door_locked, Draw, 0) { Door_DrawLocked(self, other, KR(spr_door)); }
