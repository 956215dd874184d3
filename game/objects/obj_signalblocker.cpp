// The signal blocker: a bumpable block that is a gate of the pipe network,
// open (frame 1) or shut (frame 0); each bump toggles it. An open one passes
// a signal on from its cell, at most once in 12 steps; a shut one stops it.
#include "Game.h"

namespace {

constexpr double kRelayPause = 12;

} // namespace

KIT_EVENT(obj_signalblocker, Create, 0) {
    Block_Create(self, other, 0);
    KS(active) = 0;
}

KIT_EVENT(obj_signalblocker, Step, 0) {
    if (Block_HeroBumps(self, other)) Block_StartBump(self, other);
}

KIT_EVENT(obj_signalblocker, Alarm, 0) { Block_TurnDown(self, other); }

// The end of a bump toggles the gate.
KIT_EVENT(obj_signalblocker, Alarm, 1) {
    Block_Settle(self, other);
    KS(ready) = 0;
    KB(audio_play_sound, KR(snd_magic), 0, 0);
    KV(image_index) = Kit_Eq(KV(image_index), 0) ? 1 : 0;
}

KIT_EVENT(obj_signalblocker, Alarm, 2) { KS(active) = 0; }

// The relay's own signal overlaps the blocker too; active keeps it from
// passing that one on.
KIT_EVENT(obj_signalblocker, Collision, 206) {
    if (!Kit_Eq(KS(active), 0) || !Kit_Eq(KV(image_index), 1)) return;
    KS(active) = 1;
    KV_AT(alarm, 2) = kRelayPause;
    KB(instance_create, KV(x), KV(y), KR(obj_pipenet_activator));
}
