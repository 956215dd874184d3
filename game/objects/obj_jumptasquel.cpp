// The jumping pipe plant: it leaps 120 pixels out of its upward pipe and
// floats slowly back in, unless the hero stands by the pipe when it is due
// to jump; then it looks again 80 steps later.
#include "Game.h"

namespace {

constexpr PipePlant kPlant = {
    .sideways = false, .out = -3, .closeFrom = -32, .closeTo = 32, .smokeX = -8, .smokeY = 0};
constexpr double kWait = 80;
constexpr double kJump = 40, kFloat = 120;

} // namespace

KIT_EVENT(obj_jumptasquel, Create, 0) {
    KV(image_speed) = 0;
    KV_AT(alarm, 2) = kWait;
    KV(depth) = 10;
}

// Kept in, alarm 1 runs next step and starts the wait again.
KIT_EVENT(obj_jumptasquel, Alarm, 2) {
    if (PipePlant_KeptIn(self, other, kPlant)) return;
    KV(vspeed) = kPlant.out;
    KV_AT(alarm, 0) = kJump;
    KV(image_speed) = 0;
    KV(image_index) = 0;
}

// At the top it starts to bite on its way down.
KIT_EVENT(obj_jumptasquel, Alarm, 0) {
    KV(vspeed) = 1;
    KV(image_speed) = 0.15;
    KV_AT(alarm, 1) = kFloat;
}

// Home: put back exactly on its start.
KIT_EVENT(obj_jumptasquel, Alarm, 1) {
    KV(y) = KV(ystart).Real();
    KV(vspeed) = 0;
    KV_AT(alarm, 2) = kWait;
}

KIT_EVENT(obj_jumptasquel, Collision, 0) { PipePlant_HeroContact(self, other, kPlant); }
KIT_EVENT(obj_jumptasquel, Collision, 142) { Hazard_BumpedBlock(self, other); }
