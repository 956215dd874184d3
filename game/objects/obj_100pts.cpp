// A point pop-up worth 100.
#include "Game.h"

KIT_EVENT(obj_100pts, Create, 0) {
    PointPopup_Create(self, other, 100);
}

KIT_EVENT(obj_100pts, Step, 0) { PointPopup_Step(self, other); }
