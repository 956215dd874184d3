// The thump at the hero's feet when a spin jump bounces off a hazard: its
// two frames once, then gone.
#include "Game.h"

KIT_EVENT(obj_spinthump, Create, 0) { KV(image_speed) = 0.3; }

KIT_EVENT(obj_spinthump, Other, 7) { KB(instance_destroy); }
