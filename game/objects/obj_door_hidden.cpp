// A hidden door: a door that can be used only while the switch effect shows it.
#include "Game.h"

KIT_EVENT(obj_door_hidden, Create, 0) { Door_Create(self, other); }

KIT_EVENT(obj_door_hidden, Alarm, 0) { Door_SendOn(self, other); }

KIT_EVENT(obj_door_hidden, Alarm, 1) { Door_BringBack(self, other); }

KIT_EVENT(obj_door_hidden, Collision, 133) { Door_MeetExit(self, other); }

KIT_EVENT(obj_door_hidden, Other, 7) { Door_Closed(self, other); }

KIT_EVENT(obj_door_hidden, Draw, 0) { Door_Draw(self, other, KR(spr_door_hidden)); }

KIT_EVENT(obj_door_hidden, KeyPress, 38) { Door_Enter(self, other, Kit_Eq(KV(visible), 1)); }
