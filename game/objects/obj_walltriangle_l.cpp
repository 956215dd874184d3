// The foot of a wall on the left: the mirror of the right-hand ramp; its run
// goes up the wall on the left.
#include "Game.h"

KIT_EVENT(obj_walltriangle_l, Create, 0) { KB(instance_create, KV(x), KV(y), KR(obj_slope_sl)); }

KIT_EVENT(obj_walltriangle_l, Collision, 0) {
    if (!WallRun_Starts(self, other, -1)) return;
    KS(ID) = KB(instance_create, KV(x) + 15, KV(y) - 32, KR(obj_wallrunner));
    KS_ON(KS(ID), ready) = 1;
}
