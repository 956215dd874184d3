#include "Game.h"

namespace {

// A stomp needs the hero's top this far above the enemy's.
constexpr double kStompHeight = 27;
constexpr double kBodyFall = 4;

} // namespace

void Enemy_HeroContact(Instance* self, Instance* other, void (*remains)(Instance* self, Instance* other)) {
    // Star power kills the enemy through its parent instead.
    if (Kit_True(KB(instance_exists, KR(obj_invincibility)))) return;
    const double heroY = KV_OF(other, y), y = KV(y);
    CLocal stompstyle;
    Kit_GetSlotOn(KR(obj_pelko), var_stompstyle, stompstyle);
    if (Kit_Lt(heroY, y - kStompHeight) && Kit_Eq(stompstyle.Real(), 1)) {
        KV_ON(KR(obj_pelko), vspeed) = 0;
        KB(instance_create, KV(x), KV(y), KR(obj_spinsmoke));
        KB(instance_destroy);
    } else if (Kit_Lt(KV_OF(other, y), KV(y) - kStompHeight)) {
        remains(self, other);
        KSCRIPT(scr_pointscale);
        KIT_WITH(other->id) KB(event_user, 1);
        KB(instance_destroy);
    } else if (Kit_Eq(KS_OF(other, invincible), 0)) {
        KIT_WITH(other->id) KB(event_user, 0);
    }
}

void EnemyBody_Fall(Instance* self, Instance* other) {
    if (Kit_Gt(KV(vspeed), kBodyFall)) {
        KV(vspeed) = kBodyFall;
        KV(gravity) = 0;
    }
    if (Kit_Gt(KV(y), KV(room_height))) KB(instance_destroy);
}
