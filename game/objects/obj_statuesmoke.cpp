// The second kind of puff, which the hero's damage and the shoe ride make:
// its frames once, then gone.
#include "Game.h"

KIT_EVENT(obj_statuesmoke, Create, 0) { KV(image_speed) = 0.2; }

KIT_EVENT(obj_statuesmoke, Other, 7) { KB(instance_destroy); }
