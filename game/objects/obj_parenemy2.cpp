// The ordinary enemies' parent: an enemy gone out of the room by its sides
// or its bottom is gone for good; one that went out over the top may fall
// back in.
#include "Game.h"

KIT_EVENT(obj_parenemy2, Other, 0) {
    if (Kit_Gt(KV(bbox_bottom), 0)) KB(instance_destroy);
}
