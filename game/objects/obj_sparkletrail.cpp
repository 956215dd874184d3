// A sparkle left where a coin was taken: it twinkles through its frames
// once and is gone.
#include "Game.h"

KIT_EVENT(obj_sparkletrail, Create, 0) { KV(image_speed) = 0.2; }

KIT_EVENT(obj_sparkletrail, Other, 7) { KB(instance_destroy); }
