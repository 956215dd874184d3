#include "Game.h"

namespace {

constexpr double kBodyFall = 4;

} // namespace

// The walking enemies: a spin stomp always kills, smoke where they stood;
// a plain one squashes them into what remains makes.
void Enemy_HeroContact(Instance* self, Instance* other, void (*remains)(Instance* self, Instance* other)) {
    HazardChoices walker;
    walker.spin = HazardSpin::kKill;
    walker.squashed = remains;
    Hazard_HeroContact(self, other, walker);
}

void EnemyBody_Fall(Instance* self, Instance* other) {
    if (Kit_Gt(KV(vspeed), kBodyFall)) {
        KV(vspeed) = kBodyFall;
        KV(gravity) = 0;
    }
    if (Kit_Gt(KV(y), KV(room_height))) KB(instance_destroy);
}

// The squashed copy that turns over and falls out of the level, kept in imdead.
void Enemy_StompedCopy(Instance* self, Instance* other) {
    KS(imdead) = KB(instance_create, KV(x), KV(y) + 16, KR(obj_enemy_stomped));
    const double copy = KS(imdead);
    KV_ON(copy, sprite_index) = KV(sprite_index).Get();
    KV_ON(copy, image_xscale) = KV(image_xscale).Get();
}
