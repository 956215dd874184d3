#include "Game.h"

void Block_MakeSolid(Instance* self, [[maybe_unused]] Instance* other) {
    KS(mysolid) = KB(instance_create, KV(x), KV(y), KR(obj_solid));
}

bool Block_HeroBumps(Instance* self, [[maybe_unused]] Instance* other) {
    if (!Kit_Eq(KS(ready), 0)) return false;
    const double x = KV(x), y = KV(y);
    return Kit_True(KB(collision_rectangle, x, y + 15, x + 15, y + 16, KR(obj_pelko), 0, 0));
}
