// The switch coin: hidden until the red switch's effect shows it, and only
// then a coin like any other; knocked out, it pops in its own look.
#include "Game.h"

KIT_EVENT(obj_pcoin, Create, 0) { KV(image_speed) = 0.15; }

KIT_EVENT(obj_pcoin, Collision, 0) {
    if (Kit_Eq(KV(visible), 1)) Coin_Collect(self, other);
}

KIT_EVENT(obj_pcoin, Collision, 142) {
    if (!Kit_Eq(KV(visible), 1)) return;
    const double popping = Coin_KnockOut(self, other, KR(spr_pcoin));
    if (Kit_Ne(popping, kNoone)) KS(ID) = popping;
}
