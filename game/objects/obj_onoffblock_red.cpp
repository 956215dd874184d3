// The red switch block: flips the red entry for the red areas.
#include "Game.h"

KIT_EVENT(obj_onoffblock_red, Create, 0) { OnOff_BlockCreate(self, other, 1); }

KIT_EVENT(obj_onoffblock_red, Alarm, 1) { OnOff_BlockRest(self, other, 1, KR(obj_onoffblock_red), KR(obj_area_red)); }

KIT_EVENT(obj_onoffblock_red, Alarm, 0) { OnOff_BlockTop(self, other, 1); }

KIT_EVENT(obj_onoffblock_red, Step, 0) { OnOff_BlockStep(self, other); }
