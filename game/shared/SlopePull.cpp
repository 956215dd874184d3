#include "Game.h"

void Slope_Pull(Instance* self, Instance* other, double gradient, double downhill) {
    // A hero up to 8 pixels above the surface, after a small hop, still counts.
    if (!Kit_True(KB(place_meeting, KV(x), KV(y) - 8, KR(obj_pelko)))) return;
    KIT_WITH(KR(obj_pelko)) {
        const double hspeed = KV(hspeed);
        if (!Kit_Gt(hspeed * downhill, 0)) continue;
        // Down by what the surface falls over this step's move, unless ground
        // lies at the foot of the slope.
        const double to = KV(y) + gradient * hspeed * downhill;
        if (!Kit_True(KB(place_meeting, KV(x), to, KR(obj_solidtop)))) KV(y) = to;
    }
}
