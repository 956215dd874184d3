// A door: Up pressed while standing at it takes the hero through.
#include "Game.h"

KIT_EVENT(obj_door, Create, 0) { Door_Create(self, other); }

KIT_EVENT(obj_door, Alarm, 0) { Door_SendOn(self, other); }

KIT_EVENT(obj_door, Alarm, 1) { Door_BringBack(self, other); }

KIT_EVENT(obj_door, Collision, 133) { Door_MeetExit(self, other); }

KIT_EVENT(obj_door, Other, 7) { Door_Closed(self, other); }

KIT_EVENT(obj_door, Draw, 0) { Door_Draw(self, other, KR(spr_door)); }

KIT_EVENT(obj_door, KeyPress, 38) { Door_Enter(self, other); }
