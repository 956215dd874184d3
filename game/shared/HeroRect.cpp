// The gadgets' test for the hero in a rectangle: his bounding box, any hero
// instance, the caller not left out.
#include "Game.h"

bool Hero_InRect([[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, double x1, double y1, double x2,
                 double y2) {
    return Kit_True(KB(collision_rectangle, x1, y1, x2, y2, KR(obj_pelko), 0, 0));
}
