// A squashed wumpet: it drops to the ground, lies there a moment and goes.
#include "Game.h"

namespace {

constexpr double kFall = 0.25;
constexpr double kLying = 20;

// Lifted while in the ground; its first touch of the ground ends its fall
// and starts its time there.
void OnGround(Instance* self, [[maybe_unused]] Instance* other) {
    KV(y) -= 1;
    if (Kit_Eq(KV(gravity), kFall)) {
        KV_AT(alarm, 0) = kLying;
        KV(vspeed) = 0;
    }
    KV(gravity) = 0;
}

} // namespace

KIT_EVENT(obj_stomped, Create, 0) { KV(gravity) = kFall; }

KIT_EVENT(obj_stomped, Alarm, 0) { KB(instance_destroy); }

KIT_EVENT(obj_stomped, Collision, 8) { OnGround(self, other); }

KIT_EVENT(obj_stomped, Collision, 140) { OnGround(self, other); }

// Squashed over a pit it falls away.
KIT_EVENT(obj_stomped, Other, 0) { KB(instance_destroy); }
