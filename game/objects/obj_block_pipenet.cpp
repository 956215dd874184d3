// The activation block: every bump sends a signal into the pipe network as
// it lands; it never empties. The signal it sends finds it still waiting, so
// it does not bump its own block.
#include "Game.h"

namespace {

constexpr double kWait = 8;

} // namespace

KIT_EVENT(obj_block_pipenet, Create, 0) { Block_Create(self, other, 0); }

KIT_EVENT(obj_block_pipenet, Alarm, 0) { Block_TurnDown(self, other); }

KIT_EVENT(obj_block_pipenet, Alarm, 1) {
    Block_Settle(self, other);
    KB(audio_play_sound, KR(snd_magic), 0, 0);
    KB(instance_create, KV(x), KV(y), KR(obj_pipenet_activator));
    KV_AT(alarm, 2) = kWait;
}

KIT_EVENT(obj_block_pipenet, Alarm, 2) { KS(ready) = 0; }

KIT_EVENT(obj_block_pipenet, Step, 0) {
    if (Block_HeroBumps(self, other)) Block_StartBump(self, other);
}
