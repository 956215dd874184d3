// The plain switch block: flips the green entry, shared with the green
// blocks (its children, which it shows as well), for the on/off platforms.
#include "Game.h"

KIT_EVENT(obj_onoffblock, Create, 0) { OnOff_BlockCreate(self, other, 0); }

KIT_EVENT(obj_onoffblock, Alarm, 1) { OnOff_BlockRest(self, other, 0, KR(obj_onoffblock), KR(obj_onoffplatform)); }

KIT_EVENT(obj_onoffblock, Alarm, 0) { OnOff_BlockTop(self, other, 0); }

KIT_EVENT(obj_onoffblock, Step, 0) { OnOff_BlockStep(self, other); }
