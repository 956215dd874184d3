// A point pop-up worth 4000.
#include "Game.h"

KIT_EVENT(obj_4000pts, Create, 0) {
    PointPopup_Create(self, other, 4000);
}

KIT_EVENT(obj_4000pts, Step, 0) { PointPopup_Step(self, other); }
