// A point pop-up worth 400.
#include "Game.h"

KIT_EVENT(863, obj_400pts, Create, 0) {
    PointPopup_Create(self, other, 400);
}

KIT_EVENT(864, obj_400pts, Step, 0) { PointPopup_Step(self, other); }
