// A point pop-up worth 200.
#include "Game.h"

KIT_EVENT(obj_200pts, Create, 0) {
    PointPopup_Create(self, other, 200);
}

KIT_EVENT(obj_200pts, Step, 0) { PointPopup_Step(self, other); }
