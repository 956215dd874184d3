// A hidden locked door: seen only while the switch effect shows it, shut
// until a key puts a hidden door in its place.
#include "Game.h"

KIT_EVENT(obj_door_hidden_locked, Draw, 0) { Door_DrawLocked(self, other, KR(spr_door_hidden)); }
