// A point pop-up worth 800.
#include "Game.h"

KIT_EVENT(obj_800pts, Create, 0) {
    PointPopup_Create(self, other, 800);
}

KIT_EVENT(obj_800pts, Step, 0) { PointPopup_Step(self, other); }
