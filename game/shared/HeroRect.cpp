// The rectangle tests the objects share: what an instance finds in a
// rectangle, by masks when precise, else by bounding boxes, the caller not
// left out; and the gadgets' test for the hero in one.
#include "Game.h"

double Rect_Find([[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, double x1, double y1, double x2,
                 double y2, int32_t object, bool precise) {
    return KB(collision_rectangle, x1, y1, x2, y2, object, precise ? 1 : 0, 0);
}

bool Rect_Meets(Instance* self, Instance* other, double x1, double y1, double x2, double y2, int32_t object,
                bool precise) {
    return Kit_True(Rect_Find(self, other, x1, y1, x2, y2, object, precise));
}

bool Hero_InRect(Instance* self, Instance* other, double x1, double y1, double x2, double y2) {
    return Rect_Meets(self, other, x1, y1, x2, y2, KR(obj_pelko));
}
