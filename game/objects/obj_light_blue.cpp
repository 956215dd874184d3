// The blue light: a light source that the colour detectors count as blue
// wherever its disc overlaps them, whatever tint it is drawn in.
#include "Game.h"

KIT_EVENT(obj_light_blue, Create, 0) {
    KV(image_blend) = 16711680;
    KS(lightmask) = KR(spr_largedark);
}
