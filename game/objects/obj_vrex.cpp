// The vrex: a light sphere that animates while free and shines violet, with
// a blue light that the colour detectors count as blue.
#include "Game.h"

KIT_EVENT(obj_vrex, Step, 2) {
    LightBall_EndStep(self, other);
    if (Kit_Eq(KS(held), 1)) {
        KV(image_speed) = 0;
        KV(image_index) = 0;
    } else {
        KV(image_speed) = 0.15;
    }
}

KIT_EVENT(obj_vrex, Other, 13) {
    KS(mylight) = KB(instance_create, KV(x), KV(y), KR(obj_light_blue));
    const double violet = KB(make_colour_rgb, 96, 48, 184);
    KV_ON(KS(mylight), image_blend) = violet;
}
