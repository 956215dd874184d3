// The breakable brick: the small hero's head only bumps it, a bigger hero's
// breaks it at the top of the bump, and a spin jump landing on it or any
// outside bump breaks it outright.
#include "Game.h"

namespace {
constexpr double kBumpSpeed = 2, kHalfBump = 4;
}

KIT_EVENT(obj_brick, Create, 0) { Block_Create(self, other, 0.15); }

// Outside bumpers come here straight away, whatever the hero's form.
KIT_EVENT(obj_brick, Alarm, 0) { Brick_Shatter(self, other, true, -1); }

KIT_EVENT(obj_brick, Alarm, 1) {
    Block_Settle(self, other);
    KS(ready) = 0;
}

// The top of a bump by the hero's head.
KIT_EVENT(obj_brick, Alarm, 2) {
    if (Kit_Gt(KG(state), 0)) Brick_Shatter(self, other, false, -1);
    Block_TurnDown(self, other);
}

KIT_EVENT(obj_brick, Step, 0) {
    if (!KEXISTS(KR(obj_pelko))) return;
    // Its own alarm 0 is the break, so the hero's bump turns on alarm 2.
    if (Block_HeroBumps(self, other)) {
        KS(ready) = 1;
        KV(vspeed) = -kBumpSpeed;
        KV_AT(alarm, 2) = kHalfBump;
    }
    // A bump under way does not save it.
    if (Brick_SpinLanding(self, other)) {
        KV_AT(alarm, 0) = 1;
        KIT_WITH(KR(obj_pelko)) KB(event_user, 1);
    }
}
