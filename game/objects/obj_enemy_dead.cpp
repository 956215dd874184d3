// A knocked-out enemy's body: upside down about its origin (made 16 lower
// for that), it hops up and falls out of the level.
#include "Game.h"

KIT_EVENT(obj_enemy_dead, Create, 0) {
    KV(gravity) = 0.2;
    KV(vspeed) = -6;
    KV(image_speed) = 0;
    KV(image_yscale) = -1;
    KV_AT(alarm, 0) = 1;
}

// Its maker has given it its sprite by now; the gorlet's body is drawn upright.
KIT_EVENT(obj_enemy_dead, Alarm, 0) {
    if (Kit_Eq(KV(sprite_index), KR(spr_gorlet_dead))) {
        KV(image_yscale) = 1;
        KV(y) -= 16;
    }
}

KIT_EVENT(obj_enemy_dead, Step, 0) { EnemyBody_Fall(self, other); }
