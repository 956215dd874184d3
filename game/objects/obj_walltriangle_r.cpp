// The foot of a wall on the right: a steep slope into the wall, and a wall
// run for a hero who runs into it to the right fast enough on foot.
#include "Game.h"

KIT_EVENT(obj_walltriangle_r, Create, 0) { KB(instance_create, KV(x), KV(y), KR(obj_slope_sr)); }

KIT_EVENT(obj_walltriangle_r, Collision, 0) {
    if (WallRun_Starts(self, other, 1)) KB(instance_create, KV(x), KV(y) - 32, KR(obj_wallrunner));
}
