// The blue switch block: flips the blue entry for the blue areas.
#include "Game.h"

KIT_EVENT(obj_onoffblock_blue, Create, 0) { OnOff_BlockCreate(self, other, 2); }

KIT_EVENT(obj_onoffblock_blue, Alarm, 1) { OnOff_BlockRest(self, other, 2, KR(obj_onoffblock_blue), KR(obj_area_blue)); }

KIT_EVENT(obj_onoffblock_blue, Alarm, 0) { OnOff_BlockTop(self, other, 2); }

KIT_EVENT(obj_onoffblock_blue, Step, 0) { OnOff_BlockStep(self, other); }
