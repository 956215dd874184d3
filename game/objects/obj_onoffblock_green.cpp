// The green switch block: the plain switch block (its parent) that, back at
// rest, shows the green blocks and tells the green areas instead.
#include "Game.h"

KIT_EVENT(obj_onoffblock_green, Alarm, 1) {
    OnOff_BlockRest(self, other, 0, KR(obj_onoffblock_green), KR(obj_area_green));
}
