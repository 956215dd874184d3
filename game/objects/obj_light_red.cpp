// The red light: a light source that the colour detectors count as red
// wherever its disc overlaps them, whatever tint it is drawn in.
#include "Game.h"

KIT_EVENT(obj_light_red, Create, 0) {
    KV(image_blend) = 255;
    KS(lightmask) = KR(spr_largedark);
}
