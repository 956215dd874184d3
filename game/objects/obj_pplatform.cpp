// The switch platform: a dotted outline that the switch effect turns into a
// solid block while it lasts.
#include "Game.h"

KIT_EVENT(obj_pplatform, Create, 0) {
    KV(image_speed) = 0.15;
    KV(sprite_index) = KR(spr_poutline);
}

// Turned solid; already solid, it makes no second piece.
KIT_EVENT(obj_pplatform, Other, 10) {
    if (!Kit_Eq(KV(sprite_index), KR(spr_poutline))) return;
    KV(sprite_index) = KR(spr_pplatform);
    KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_solid));
}

// Open again. One that never turned solid has no piece to remove; its unset
// ID would name the hero's object.
KIT_EVENT(obj_pplatform, Other, 11) {
    const bool solid = Kit_Eq(KV(sprite_index), KR(spr_pplatform));
    KV(sprite_index) = KR(spr_poutline);
    if (solid) KIT_WITH(KS(ID)) KB(instance_destroy);
}
