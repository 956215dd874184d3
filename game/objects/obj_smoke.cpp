// A puff of smoke: it plays through its frames once and is gone. Its
// creator may give it another look (the hero's skid and splash puffs).
#include "Game.h"

KIT_EVENT(obj_smoke, Create, 0) { KV(image_speed) = 0.3; }

KIT_EVENT(obj_smoke, Other, 7) { KB(instance_destroy); }
