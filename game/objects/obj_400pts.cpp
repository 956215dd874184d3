// A point pop-up worth 400.
#include "Game.h"

KIT_EVENT(obj_400pts, Create, 0) {
    PointPopup_Create(self, other, 400);
}

KIT_EVENT(obj_400pts, Step, 0) { PointPopup_Step(self, other); }
