// A key received at the exchange: it flies in from outside the screen
// towards the hero and fades away once it reaches him.
#include "Game.h"

KIT_EVENT(obj_receivedkey, Create, 0) {
    const double side = KB(irandom, 3);
    if (Kit_Eq(side, 0)) {
        KV(x) = -32;
        KV(y) = KB(irandom, KV(room_height));
    } else if (Kit_Eq(side, 1)) {
        KV(x) = 448;
        KV(y) = KB(irandom, KV(room_height));
    } else if (Kit_Eq(side, 2)) {
        KV(y) = -32;
        KV(x) = KB(irandom, KV(room_width));
    } else {
        KV(y) = -256;
        KV(x) = KB(irandom, KV(room_width));
    }
    KV(image_speed) = 0;
    KV(direction) = KB(point_direction, KV(x), KV(y), KV_ON(KR(obj_exchange), x) - 8, KV_ON(KR(obj_exchange), y) + 8);
    KV(speed) = 2;
    KS(ready) = 0;
    KV(image_alpha) = 0.7;
}

KIT_EVENT(obj_receivedkey, Collision, 230) {
    if (!Kit_Eq(KS(ready), 0)) return;
    KS(ready) = 1;
    KV_AT(alarm, 0) = 1;
}

// It keeps flying while it fades.
KIT_EVENT(obj_receivedkey, Alarm, 0) {
    if (Kit_Gt(KV(image_alpha), 0)) {
        KV(image_alpha) -= 0.05;
        KV_AT(alarm, 0) = 1;
    } else {
        KB(instance_destroy);
    }
}
