// The green light: a light source that the colour detectors count as green
// wherever its disc overlaps them, whatever tint it is drawn in.
#include "Game.h"

KIT_EVENT(obj_light_green, Create, 0) {
    KV(image_blend) = 32768;
    KS(lightmask) = KR(spr_largedark);
}
