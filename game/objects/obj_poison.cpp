// The poison: walks as the extra life does and hurts the hero who touches
// it, unless he cannot be hurt just now; then it only puffs away.
#include "Game.h"

KIT_EVENT(obj_poison, Collision, 0) {
    if (Kit_Eq(KS_OF(other, invincible), 0)) {
        KIT_WITH(other) KB(event_user, 0);
    } else {
        KB(instance_create, KV(x), KV(y), KR(obj_smoke));
    }
    KB(instance_destroy);
}
