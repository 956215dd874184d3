// A shard of a broken block: it flies off as its creator sent it, falls, and
// is gone once it has left the room (not merely the view).
#include "Game.h"

KIT_EVENT(obj_shard, Create, 0) {
    KV(gravity) = 0.3;
    KV(image_speed) = 0;
}

KIT_EVENT(obj_shard, Other, 0) { KB(instance_destroy); }
