// An exit marker: it takes the pipe traveller in and, after the screen has
// faded, lets a new one out at its exit point going the same way.
#include "Game.h"

namespace {
constexpr double kFadeSteps = 30;
constexpr double kArrivalOffset = 16; // the traveller's middle
}

KIT_EVENT(obj_postchange, Create, 0) {}

KIT_EVENT(obj_postchange, Alarm, 0) {
    KS(ID) = KB(instance_create, KS(postx) + kArrivalOffset, KS(posty), KR(obj_warppelko));
    KV_ON(int32_t(KS(ID)), direction) = KV(direction).Get();
}

// The controller's goto, cleared at every room end, changes no room: only
// the fade runs.
KIT_EVENT(obj_postchange, Collision, 1) {
    KIT_WITH(KR(obj_persistent)) KB(event_user, 0);
    KV(direction) = KV_OF(other, direction);
    KIT_WITH(WITH_OTHER) KB(instance_destroy);
    KV_AT(alarm, 0) = kFadeSteps;
}
