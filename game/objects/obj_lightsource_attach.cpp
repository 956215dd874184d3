// A light that follows its owner (myobj, set by its creator with its colour)
// and goes once the owner is gone.
#include "Game.h"

KIT_EVENT(obj_lightsource_attach, Create, 0) { KS(lightmask) = KR(spr_largedark); }

KIT_EVENT(obj_lightsource_attach, Step, 2) {
    if (!KEXISTS(KS(myobj))) {
        KB(instance_destroy);
        return;
    }
    KV(x) = KV_ON(KS(myobj), x).Get();
    KV(y) = KV_ON(KS(myobj), y).Get();
}
