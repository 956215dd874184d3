// A placed coin knocked out from below: counted at once, it pops up and
// vanishes with its points once it has fallen back past where it stood.
#include "Game.h"

KIT_EVENT(obj_veggiecoin, Create, 0) { Coin_Launch(self, other); }

KIT_EVENT(obj_veggiecoin, Step, 0) {
    if (!Kit_Gt(KV(y), KV(ystart))) return;
    KB(instance_create, KV(x), KV(ystart), KR(obj_100pts));
    KB(instance_create, KV(x) + 8, KV(ystart) - 8, KR(obj_sparkletrail));
    KB(instance_destroy);
}
