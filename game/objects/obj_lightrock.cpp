// A glowing rock of the world map: a light of the darkness overlay, in the
// colour of its frame (which its creation code picks), drawn as its parent
// gem draws itself.
#include "Game.h"

KIT_EVENT(obj_lightrock, Create, 0) {
    KS(lightmask) = KR(spr_largedark);
    KV(image_speed) = 0;
}

KIT_EVENT(obj_lightrock, Other, 4) {
    const double frame = KV(image_index);
    if (Kit_Eq(frame, 0)) KV(image_blend) = KB(make_colour_rgb, 50, 50, 255);
    else if (Kit_Eq(frame, 1)) KV(image_blend) = KB(make_colour_rgb, 50, 255, 50);
    else if (Kit_Eq(frame, 2)) KV(image_blend) = KB(make_colour_rgb, 255, 50, 50);
    else if (Kit_Eq(frame, 3)) KV(image_blend) = KB(make_colour_rgb, 125, 125, 125);
}
