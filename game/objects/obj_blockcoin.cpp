// The coin a question block throws up: counted at once, it flies up out of
// the block and vanishes with its points one block above it.
#include "Game.h"

KIT_EVENT(obj_blockcoin, Create, 0) { Coin_Launch(self, other); }

KIT_EVENT(obj_blockcoin, Step, 0) {
    const double top = KV(ystart) - 16;
    if (!Kit_Gt(KV(y), top) || !Kit_Gt(KV(vspeed), 0)) return;
    KB(instance_create, KV(x), top, KR(obj_100pts));
    KB(instance_create, KV(x) + 8, top - 8, KR(obj_sparkletrail));
    KB(instance_destroy);
}
