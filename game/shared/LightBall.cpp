// The light sphere's end step, shared with its children.
#include "Game.h"

void LightBall_EndStep(Instance* self, Instance* other) {
    // The frame is the colour: no facing.
    Carry_EndStep(self, other, Carry_Facing::None);
    // The lights sit on the sphere, held, hidden in a pipe or free; the
    // second follows only while the first is there.
    if (!KEXISTS(KS(mylight))) return;
    const double x = KV(x), y = KV(y);
    KV_ON(KS(mylight), x) = x;
    KV_ON(KS(mylight), y) = y;
    if (!KEXISTS(KS(mylight2))) return;
    KV_ON(KS(mylight2), x) = x;
    KV_ON(KS(mylight2), y) = y;
}
