// The bolvaster's hammer: thrown up in a spinning arc, it falls through
// everything, hurting the hero as often as he can be hurt. It may leave the
// view upward and come back down; below or beside the view it is gone.
#include "Game.h"

KIT_EVENT(obj_daskhammer, Create, 0) {
    KV(image_speed) = 0.15;
    KV(gravity) = 0.4;
    KV(vspeed) = -8;
}

// Its thrower gives it its sideways speed, which never changes.
KIT_EVENT(obj_daskhammer, Step, 0) {
    if (Projectile_OutOfView(self, other)) KB(instance_destroy);
    if (Kit_Lt(KV(hspeed), 0)) KV(image_xscale) = -1;
}

KIT_EVENT(obj_daskhammer, Collision, 0) { Projectile_HurtHero(self, other); }
