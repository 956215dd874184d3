// Hurting ground: the hero touching it is hurt, unless he cannot be hurt
// just now or rides the shoe. The larger hurting block inherits this.
#include "Game.h"

KIT_EVENT(obj_hurtsolid, Collision, 0) {
    if (Kit_Eq(KS_OF(other, invincible), 0) && Kit_Lt(KG(shoestate), 2)) {
        KIT_WITH(other) KB(event_user, 0);
    }
}
