// A tree of the world map, swaying; the western part of the map lies under snow.
#include "Game.h"

KIT_EVENT(obj_worldtree, Create, 0) {
    KV(image_speed) = 0.15;
    if (Kit_Lt(KV(x), 240)) KV(sprite_index) = KR(spr_worldtreesnow);
}
