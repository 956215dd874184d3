// A point pop-up worth 1000.
#include "Game.h"

KIT_EVENT(obj_1000pts, Create, 0) {
    PointPopup_Create(self, other, 1000);
}

KIT_EVENT(obj_1000pts, Step, 0) { PointPopup_Step(self, other); }
