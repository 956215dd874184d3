// A shard of a thrown brick: as a block's shard, but it flashes through its
// frames as it flies.
#include "Game.h"

KIT_EVENT(obj_shard_flash, Create, 0) {
    KV(gravity) = 0.3;
    KV(image_speed) = 0.5;
}

KIT_EVENT(obj_shard_flash, Other, 0) { KB(instance_destroy); }
