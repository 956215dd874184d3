// A bubble a blow pipe blows: it slows from the speed its creator gave it
// and bursts once it has all but stopped.
#include "Game.h"

KIT_EVENT(obj_blownbubble, Create, 0) {
    KV(image_alpha) = 0.8;
    KV(friction) = 0.2;
}

KIT_EVENT(obj_blownbubble, Step, 0) {
    if (Kit_Lt(KV(speed), 0.1)) KB(instance_destroy);
}
