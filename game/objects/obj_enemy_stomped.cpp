// The body of a stomped enemy that leaves no squashed wumpet: upside down,
// it drops from rest out of the level.
#include "Game.h"

KIT_EVENT(obj_enemy_stomped, Create, 0) {
    KV(gravity) = 0.2;
    KV(image_speed) = 0;
    KV(image_yscale) = -1;
}

KIT_EVENT(obj_enemy_stomped, Step, 0) { EnemyBody_Fall(self, other); }
