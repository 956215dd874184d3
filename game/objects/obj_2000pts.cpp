// A point pop-up worth 2000.
#include "Game.h"

KIT_EVENT(obj_2000pts, Create, 0) {
    PointPopup_Create(self, other, 2000);
}

KIT_EVENT(obj_2000pts, Step, 0) { PointPopup_Step(self, other); }
