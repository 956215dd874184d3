// One of the crawl's three stars: it circles the point it was made at and
// lights the scene in its colour.
#include "Game.h"

#include <cmath>

KIT_EVENT(obj_intro_vstars, Create, 0) {
    KV(image_speed) = 0;
    KS(trig) = 0;
    KS(lightmask) = KR(spr_largedark);
}

KIT_EVENT(obj_intro_vstars, Step, 0) {
    KS(trig) -= 0.02;
    KV(x) = KV(xstart) + 72 * std::cos(double(KS(trig)));
    KV(y) = KV(ystart) + 72 * std::sin(double(KS(trig)));
}

KIT_EVENT(obj_intro_vstars, Draw, 0) { KB(draw_sprite, KV(sprite_index), KV(image_index), KV(x), KV(y)); }
