// A mask over the whole view that lives for two image advances: every enemy
// it touches dies of it, each one scoring the next points of the mask's own
// chain (the enemies' own collision events do the killing).
#include "Game.h"

KIT_EVENT(obj_powkiller, Create, 0) {
    // One frame at half speed: the animation ends at the second advance.
    KV(image_speed) = 0.5;
    KS(hitpoint) = 0;
}

KIT_EVENT(obj_powkiller, Other, 7) { KB(instance_destroy); }
